// The Windows side of tool_support.h: processes by CreateProcess, with
// their standard streams on pipes.
#include "tool_support.h"

#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <mutex>
#include <stdexcept>
#include <thread>

namespace {

// One argument as the C runtime's command-line parser reads it back.
std::string quoted(const std::string& arg)
{
    if (!arg.empty() && arg.find_first_of(" \t\n\v\"") == std::string::npos)
        return arg;
    std::string q = "\"";
    std::size_t backslashes = 0;
    for (char c : arg) {
        if (c == '\\') {
            ++backslashes;
            continue;
        }
        q.append(c == '"' ? backslashes * 2 + 1 : backslashes, '\\');
        backslashes = 0;
        q += c;
    }
    q.append(backslashes * 2, '\\');
    return q + "\"";
}

std::string command_line(const std::vector<std::string>& argv)
{
    std::string line;
    for (const std::string& a : argv)
        line += (line.empty() ? "" : " ") + quoted(a);
    return line;
}

HANDLE inheritable(HANDLE h)
{
    SetHandleInformation(h, HANDLE_FLAG_INHERIT, HANDLE_FLAG_INHERIT);
    return h;
}

std::string drain(HANDLE h)
{
    std::string text;
    char buf[65536];
    DWORD n;
    while (ReadFile(h, buf, sizeof buf, &n, nullptr) && n > 0)
        text.append(buf, n);
    CloseHandle(h);
    return text;
}

// Starts the program; the handles in the startup information are its
// standard streams, or its parent's where none are given.
HANDLE start(const std::vector<std::string>& argv, const std::string& cwd, STARTUPINFOA* streams)
{
    STARTUPINFOA plain{};
    plain.cb = sizeof plain;
    std::string line = command_line(argv);
    PROCESS_INFORMATION pi{};
    // Wine now and then fails to start a process on a loaded machine: a
    // few tries before the test gives up on it.
    for (int tries = 1; !CreateProcessA(argv[0].c_str(), &line[0], nullptr, nullptr, TRUE, 0, nullptr,
                                        cwd.empty() ? nullptr : cwd.c_str(), streams ? streams : &plain, &pi);
         ++tries) {
        if (tries == 5)
            throw std::runtime_error("cannot start " + argv[0] + ": error " + std::to_string(GetLastError()));
        Sleep(200 * tries);
    }
    CloseHandle(pi.hThread);
    return pi.hProcess;
}

int finish(HANDLE process)
{
    WaitForSingleObject(process, INFINITE);
    DWORD code = 0;
    GetExitCodeProcess(process, &code);
    CloseHandle(process);
    return static_cast<int>(code);
}

// Started programs by their process id, until they are waited for; tests
// may start them from several threads.
std::map<int, HANDLE>& started()
{
    static std::map<int, HANDLE> processes;
    return processes;
}
std::mutex started_guard;

// Runs the program with standard input from the named file.
run_result run_reading(const std::vector<std::string>& argv, const std::string& cwd, const char* input)
{
    HANDLE out_read, out_write, err_read, err_write;
    if (!CreatePipe(&out_read, &out_write, nullptr, 0) || !CreatePipe(&err_read, &err_write, nullptr, 0))
        throw std::runtime_error("pipe");
    HANDLE in = CreateFileA(input, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0,
                            nullptr);
    if (in == INVALID_HANDLE_VALUE)
        throw std::runtime_error(std::string("cannot read ") + input);
    STARTUPINFOA si{};
    si.cb = sizeof si;
    si.dwFlags = STARTF_USESTDHANDLES;
    si.hStdInput = inheritable(in);
    si.hStdOutput = inheritable(out_write);
    si.hStdError = inheritable(err_write);
    HANDLE process = start(argv, cwd, &si);
    CloseHandle(in);
    CloseHandle(out_write);
    CloseHandle(err_write);
    run_result result;
    // Wine's pipes hold only a few KiB: standard error is read beside.
    std::thread errors([&] { result.errors = drain(err_read); });
    result.output = drain(out_read);
    errors.join();
    result.status = finish(process);
    return result;
}

}  // namespace

run_result run_tool(const std::vector<std::string>& argv, const std::string& cwd,
                    const std::function<void()>& in_child)
{
    if (in_child)
        throw std::logic_error("a child hook needs a POSIX system");
    return run_reading(argv, cwd, "NUL");
}

run_result run_tool_with_input(const std::vector<std::string>& argv, const std::string& cwd,
                               const std::string& input)
{
    // The child reads input from its own folder, as a shell's < would.
    bool relative = input.find_first_of("/\\:") != 0 && input.find(':') == std::string::npos;
    return run_reading(argv, cwd, (relative && !cwd.empty() ? cwd + "/" + input : input).c_str());
}

int start_tool(const std::vector<std::string>& argv, const std::string& cwd)
{
    HANDLE process = start(argv, cwd, nullptr);
    int id = static_cast<int>(GetProcessId(process));
    std::lock_guard<std::mutex> guard(started_guard);
    started()[id] = process;
    return id;
}

int wait_tool(int pid)
{
    HANDLE process;
    {
        std::lock_guard<std::mutex> guard(started_guard);
        process = started().at(pid);
        started().erase(pid);
    }
    return finish(process);
}

void kill_tool(int pid)
{
    std::lock_guard<std::mutex> guard(started_guard);
    TerminateProcess(started().at(pid), 137);
}

std::string missing_device(const std::vector<std::string>& args)
{
    for (const std::string& a : args)
        if (a.compare(0, 5, "/dev/") == 0)
            return a;
    return "";
}

bool file_exists(const std::string& path)
{
    return GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

scratch_dir::scratch_dir()
{
    const char* base = std::getenv("TMPDIR");
    char temp[MAX_PATH + 1];
    std::string folder = base && *base ? std::string(base) : std::string(temp, GetTempPathA(sizeof temp, temp));
    if (!folder.empty() && folder.back() != '\\' && folder.back() != '/')
        folder += '/';
    for (unsigned n = GetCurrentProcessId() * 7919u + GetTickCount();; ++n) {
        std::string name = folder + "tool" + std::to_string(n);
        if (CreateDirectoryA(name.c_str(), nullptr)) {
            path_ = name;
            return;
        }
        if (GetLastError() != ERROR_ALREADY_EXISTS)
            throw std::runtime_error("cannot make a folder in " + folder);
    }
}

scratch_dir::~scratch_dir()
{
    std::error_code ignored;  // a leftover scratch folder is harmless
    std::filesystem::remove_all(path_, ignored);
}
