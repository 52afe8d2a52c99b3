#include "signal_policy.h"

#include "case_names.h"

#include <gtest/gtest.h>

#include <poll.h>
#include <signal.h>
#include <unistd.h>

namespace {

extern "C" void before_the_run(int) {}
extern "C" void the_tools(int) {}

volatile sig_atomic_t noted = 0;
extern "C" void counting(int) { noted = noted + 1; }

// Every signal's handler and the mask, put back as they were when the
// test ends: the policy sets the handlers of many.
class SignalPolicy : public ::testing::Test {
protected:
    void SetUp() override
    {
        sigprocmask(SIG_BLOCK, nullptr, &mask_);
        for (int signal_number = 1; signal_number < NSIG; ++signal_number)
            sigaction(signal_number, nullptr, &saved_[signal_number]);
    }
    void TearDown() override
    {
        for (int signal_number = 1; signal_number < NSIG; ++signal_number)
            sigaction(signal_number, &saved_[signal_number], nullptr);
        sigprocmask(SIG_SETMASK, &mask_, nullptr);
    }

    static void set(int signal_number, void (*handler)(int))
    {
        struct sigaction action = {};
        action.sa_handler = handler;
        sigemptyset(&action.sa_mask);
        sigaction(signal_number, &action, nullptr);
    }
    static void (*handler_of(int signal_number))(int)
    {
        struct sigaction now;
        sigaction(signal_number, nullptr, &now);
        return now.sa_handler;
    }

private:
    sigset_t mask_;
    struct sigaction saved_[NSIG] = {};
};

TEST_F(SignalPolicy, CatchesOnlyWhereTheDefaultStands)
{
    set(SIGTERM, SIG_DFL);
    set(SIGUSR1, before_the_run);
    set(SIGUSR2, SIG_IGN);
    set(SIGHUP, SIG_DFL);
    set(SIGXFSZ, SIG_DFL);
    signal_policy::catch_ending_signals(the_tools, signal_policy::handling::notes_again);
    EXPECT_EQ(handler_of(SIGTERM), the_tools);
    EXPECT_EQ(handler_of(SIGHUP), the_tools);
    EXPECT_EQ(handler_of(SIGUSR1), before_the_run);
    EXPECT_EQ(handler_of(SIGUSR2), SIG_IGN);
    // A write past the file-size limit fails instead.
    EXPECT_EQ(handler_of(SIGXFSZ), SIG_IGN);
}

// A signal repeated finds the handler still there, as timeout's second
// one does; a fault's handler goes with the first.
TEST_F(SignalPolicy, NotesARepeatedSignalAgainButNotAFault)
{
    set(SIGTERM, SIG_DFL);
    set(SIGSEGV, SIG_DFL);
    noted = 0;
    signal_policy::catch_ending_signals(counting, signal_policy::handling::notes_again);
    raise(SIGTERM);
    raise(SIGTERM);
    EXPECT_EQ(noted, 2);
    EXPECT_EQ(handler_of(SIGTERM), counting);
    raise(SIGSEGV);
    EXPECT_EQ(noted, 3);
    EXPECT_EQ(handler_of(SIGSEGV), SIG_DFL);
}

TEST_F(SignalPolicy, KeepsAHandlerOfTheFileSizeLimit)
{
    set(SIGXFSZ, before_the_run);
    signal_policy::catch_ending_signals(the_tools, signal_policy::handling::holds_every_signal);
    EXPECT_EQ(handler_of(SIGXFSZ), before_the_run);
}

// A wait ends at a signal that a handler noted before it began, and the
// mask is as before.  The pipe gets a byte only where it should be ready:
// a wait for the empty one that the note did not end would last for ever.
// (A signal that comes during the wait: HeadskimWaiting in the tool tests.)
struct wait_case {
    const char* name;
    bool noted_before;  // the handler has already noted the signal
    bool byte_there;
    int timeout_ms;
    signal_policy::waited result;
};

class SignalPolicyWait : public SignalPolicy, public ::testing::WithParamInterface<wait_case> {};

volatile std::sig_atomic_t wait_note = 0;
extern "C" void note_for_the_wait(int signal_number) { wait_note = signal_number; }

TEST_P(SignalPolicyWait, EndsAtTheNote)
{
    set(SIGUSR1, note_for_the_wait);
    int ends[2];
    ASSERT_EQ(pipe(ends), 0);
    if (GetParam().byte_there) {
        ASSERT_EQ(write(ends[1], "x", 1), 1);
    }
    sigset_t before, after;
    wait_note = 0;
    if (GetParam().noted_before)
        raise(SIGUSR1);
    ASSERT_EQ(wait_note, GetParam().noted_before ? SIGUSR1 : 0);
    sigprocmask(SIG_BLOCK, nullptr, &before);
    int fd = GetParam().timeout_ms < 0 || GetParam().byte_there ? ends[0] : -1;
    EXPECT_EQ(signal_policy::wait_for(fd, POLLIN, GetParam().timeout_ms, wait_note), GetParam().result);
    sigprocmask(SIG_BLOCK, nullptr, &after);
    EXPECT_EQ(sigismember(&after, SIGUSR1), sigismember(&before, SIGUSR1));
    close(ends[0]);
    close(ends[1]);
}

INSTANTIATE_TEST_SUITE_P(, SignalPolicyWait, ::testing::Values(
    wait_case{"noted_before_it", true, false, -1, signal_policy::waited::stopped},
    wait_case{"noted_and_ready", true, true, -1, signal_policy::waited::stopped},
    wait_case{"ready", false, true, -1, signal_policy::waited::ready},
    wait_case{"only_the_time", false, false, 1, signal_policy::waited::timed_out}),
    case_name());

// The process ends as the signal's default would end it.
TEST(SignalPolicyEnd, EndsByTheSignal)
{
    EXPECT_EXIT(signal_policy::end_by(SIGTERM), ::testing::KilledBySignal(SIGTERM), "");
}

}  // namespace
