// Running the programs in a scratch folder and reading what they leave.
#ifndef TESTS_TOOL_SUPPORT_H
#define TESTS_TOOL_SUPPORT_H

#include <functional>
#include <string>
#include <vector>

struct run_result {
    int status = -1;     // exit status, or -1 when killed by a signal
    std::string output;  // everything written to standard output
    std::string errors;  // everything written to standard error
};

// Runs argv[0] with the arguments in folder cwd.  in_child runs in the
// child just before the program starts (to set limits, say).
run_result run_tool(const std::vector<std::string>& argv, const std::string& cwd,
                    const std::function<void()>& in_child = {});

// Runs as run_tool does, with standard input read from the file input.
run_result run_tool_with_input(const std::vector<std::string>& argv, const std::string& cwd,
                               const std::string& input);

// Starts the program without waiting; returns its process id.
int start_tool(const std::vector<std::string>& argv, const std::string& cwd);
// Waits for a started program; returns its exit status or -1.
int wait_tool(int pid);
// Ends a started program at once, as kill -9 does; wait for it still.
void kill_tool(int pid);

// The first of args that names a POSIX device file (/dev/full, say) where
// this system has none, or "": a test that names one skips itself.
std::string missing_device(const std::vector<std::string>& args);

// Makes name a symbolic link to target; false where that cannot be done
// (Windows grants it only to some users).
bool make_symlink(const std::string& target, const std::string& name);

// In CI every tool the tests name is installed, so a missing one is a fault
// there and a plain skip elsewhere.
bool in_ci();

// Under the sanitizers the programs carry a run-time of their own, which
// needs far more memory and stops at the first failing system call.
#if defined(__SANITIZE_ADDRESS__)
inline constexpr bool sanitized = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
inline constexpr bool sanitized = true;
#else
inline constexpr bool sanitized = false;
#endif
#else
inline constexpr bool sanitized = false;
#endif
// The sanitizers' options for a program under strace: the leak check
// cannot run under a tracer.
inline constexpr const char* traced_sanitizer_options = "ASAN_OPTIONS=exitcode=86:detect_leaks=0:abort_on_error=0";
#define SKIP_WITHOUT(program, what)                                                        \
    do {                                                                                   \
        if (std::string(program).empty()) {                                                \
            if (in_ci())                                                                   \
                FAIL() << what << " is missing, and CI must run this test";                \
            GTEST_SKIP() << what << " is missing, so this test is skipped";                \
        }                                                                                  \
    } while (0)

std::string read_file(const std::string& path);
void write_file(const std::string& path, const std::string& bytes);
bool file_exists(const std::string& path);
// The names in folder, sorted.
std::vector<std::string> names_in(const std::string& folder);

// A fresh empty folder, removed when the object goes.
class scratch_dir {
public:
    scratch_dir();
    ~scratch_dir();
    scratch_dir(const scratch_dir&) = delete;
    scratch_dir& operator=(const scratch_dir&) = delete;
    const std::string& path() const { return path_; }
    std::string file(const std::string& name) const { return path_ + "/" + name; }

private:
    std::string path_;
};

#endif
