/*
 * Runs programs by fork and execv. run_tool reads both output streams through pipes and then reaps
 * the child, while start_tool leaves the streams shared and returns a process id for wait_tool to
 * reap, even after kill_tool. Status 127 can also mean that the child failed to change folder or
 * to start the program.
 */
#include "tool_support.h"

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <stdexcept>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// Reads until the last write end is closed, then closes fd itself.
std::string drain(int fd)
{
    std::string text;
    char buf[65536];
    ssize_t n;
    while ((n = read(fd, buf, sizeof buf)) > 0)
        text.append(buf, static_cast<std::size_t>(n));
    close(fd);
    return text;
}

// The pointers borrow from argv, which must outlive them; execv needs the closing null.
std::vector<char*> c_args(const std::vector<std::string>& argv)
{
    std::vector<char*> args;
    for (const std::string& a : argv)
        args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    return args;
}

int decode_status(int raw)
{
    return WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
}

}  // namespace

run_result run_tool(const std::vector<std::string>& argv, const std::string& cwd,
                    const std::function<void()>& in_child)
{
    int out_pipe[2], err_pipe[2];
    if (pipe(out_pipe) != 0 || pipe(err_pipe) != 0)
        throw std::runtime_error("pipe");
    std::vector<char*> args = c_args(argv);
    pid_t pid = fork();
    if (pid == 0) {
        dup2(out_pipe[1], 1);
        dup2(err_pipe[1], 2);
        close(out_pipe[0]);
        close(err_pipe[0]);
        int devnull = open("/dev/null", O_RDONLY);
        dup2(devnull, 0);
        if (!cwd.empty() && chdir(cwd.c_str()) != 0)
            _exit(127);
        // The hook comes after the redirections and chdir, so it can override them.
        if (in_child)
            in_child();
        execv(args[0], args.data());
        _exit(127);
    }
    // While the parent held these write ends, drain would never see end of file.
    close(out_pipe[1]);
    close(err_pipe[1]);
    run_result result;
    // Standard error is small in every case here, so reading the two pipes
    // one after the other cannot stall.
    result.output = drain(out_pipe[0]);
    result.errors = drain(err_pipe[0]);
    int raw = 0;
    waitpid(pid, &raw, 0);
    result.status = decode_status(raw);
    return result;
}

run_result run_tool_with_input(const std::vector<std::string>& argv, const std::string& cwd,
                               const std::string& input)
{
    // Replaces /dev/null as standard input; a relative input is looked up in cwd.
    return run_tool(argv, cwd, [&input] { dup2(open(input.c_str(), O_RDONLY), 0); });
}

int start_tool(const std::vector<std::string>& argv, const std::string& cwd)
{
    std::vector<char*> args = c_args(argv);
    pid_t pid = fork();
    if (pid == 0) {
        if (chdir(cwd.c_str()) != 0)
            _exit(127);
        execv(args[0], args.data());
        _exit(127);
    }
    return pid;
}

int wait_tool(int pid)
{
    int raw = 0;
    waitpid(pid, &raw, 0);
    return decode_status(raw);
}

void kill_tool(int pid)
{
    kill(pid, SIGKILL);
}

std::string missing_device(const std::vector<std::string>&)
{
    return "";
}

bool file_exists(const std::string& path)
{
    struct stat st;
    // lstat does not follow links, so a dangling symbolic link counts as existing.
    return lstat(path.c_str(), &st) == 0;
}

scratch_dir::scratch_dir()
{
    const char* base = std::getenv("TMPDIR");
    std::string pattern = std::string(base && *base ? base : "/tmp") + "/toolXXXXXX";
    // mkdtemp writes the chosen name over the X's in place.
    if (!mkdtemp(&pattern[0]))
        throw std::runtime_error("mkdtemp");
    path_ = pattern;
}

scratch_dir::~scratch_dir()
{
    // rm needs write and search permission here, which a test may have taken away.
    chmod(path_.c_str(), 0700);
    std::string command = "rm -rf '" + path_ + "'";
    if (std::system(command.c_str()) != 0) {
        // A leftover scratch folder is harmless.
    }
}
