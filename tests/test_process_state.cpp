// Every unit test leaves the process as it found it: its signal mask, its
// signals' handlers and its working folder, which the tests after it would
// meet in one process, in any order.  Checked after each test, and put
// back, so that a test that changes them fails alone.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>

#ifndef _WIN32
#include <signal.h>
#endif

namespace {

struct process_state {
    std::string folder = std::filesystem::current_path().string();
#ifndef _WIN32
    sigset_t mask;
    struct sigaction actions[NSIG];

    process_state()
    {
        // The C library keeps a few signals of its own from sigaction:
        // those stay as zeros.
        std::memset(actions, 0, sizeof actions);
        sigprocmask(SIG_BLOCK, nullptr, &mask);
        for (int signal_number = 1; signal_number < NSIG; ++signal_number)
            sigaction(signal_number, nullptr, &actions[signal_number]);
    }
#endif

    // What differs in later, or "".
    std::string changed_in(const process_state& later) const
    {
        std::string changed = folder == later.folder ? "" : " the working folder;";
#ifndef _WIN32
        std::string masked, handled;
        for (int signal_number = 1; signal_number < NSIG; ++signal_number) {
            const struct sigaction &a = actions[signal_number], &b = later.actions[signal_number];
            if (sigismember(&mask, signal_number) != sigismember(&later.mask, signal_number))
                masked += " " + std::to_string(signal_number);
            // Only the flags a program sets: the C library adds its own.
            const int set = SA_RESETHAND | SA_RESTART | SA_SIGINFO | SA_NODEFER | SA_ONSTACK;
            if (a.sa_handler != b.sa_handler || (a.sa_flags & set) != (b.sa_flags & set))
                handled += " " + std::to_string(signal_number);
        }
        if (!masked.empty())
            changed += " the mask of signals" + masked + ";";
        if (!handled.empty())
            changed += " the handlers of signals" + handled + ";";
#endif
        return changed;
    }

    void restore() const
    {
        std::filesystem::current_path(folder);
#ifndef _WIN32
        for (int signal_number = 1; signal_number < NSIG; ++signal_number)
            sigaction(signal_number, &actions[signal_number], nullptr);
        sigprocmask(SIG_SETMASK, &mask, nullptr);
#endif
    }
};

class leaves_the_process_as_found : public ::testing::EmptyTestEventListener {
    void OnTestStart(const ::testing::TestInfo&) override { before_ = process_state(); }
    void OnTestEnd(const ::testing::TestInfo&) override
    {
        std::string changed = before_.changed_in(process_state());
        if (!changed.empty()) {
            ADD_FAILURE() << "the test changed and did not put back:" << changed;
            before_.restore();
        }
    }
    process_state before_;
};

const bool checked = [] {
    ::testing::UnitTest::GetInstance()->listeners().Append(new leaves_the_process_as_found);
    return true;
}();

}  // namespace
