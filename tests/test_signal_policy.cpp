#include "signal_policy.h"

#include <gtest/gtest.h>

#include <signal.h>

namespace {

extern "C" void before_the_run(int) {}
extern "C" void the_tools(int) {}

volatile sig_atomic_t noted = 0;
extern "C" void counting(int) { noted = noted + 1; }

// The signals the test sets, put back as they were when it ends.
class SignalPolicy : public ::testing::Test {
protected:
    void SetUp() override
    {
        for (int i = 0; i < count; ++i)
            sigaction(numbers[i], nullptr, &saved[i]);
    }
    void TearDown() override
    {
        for (int i = 0; i < count; ++i)
            sigaction(numbers[i], &saved[i], nullptr);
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

    static constexpr int count = 6;
    const int numbers[count] = {SIGTERM, SIGUSR1, SIGUSR2, SIGXFSZ, SIGHUP, SIGSEGV};
    struct sigaction saved[count];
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

// The process ends as the signal's default would end it.
TEST(SignalPolicyEnd, EndsByTheSignal)
{
    EXPECT_EXIT(signal_policy::end_by(SIGTERM), ::testing::KilledBySignal(SIGTERM), "");
}

}  // namespace
