#include "run_guard.h"

#include "run_files.h"


#include <windows.h>

namespace {

// The only state the console's handler thread reaches.
run_watch watch;
HANDLE volatile running_thread = nullptr;

// Runs on a thread of its own while the run goes on: the run is stopped
// before its temporary file is removed, and the process then ends as an
// interrupted console program does.
BOOL WINAPI remove_and_end(DWORD)
{
    if (HANDLE runner = running_thread) {
        SuspendThread(runner);
        // The context can be read only once the thread has really stopped.
        CONTEXT where = {};
        where.ContextFlags = CONTEXT_CONTROL;
        GetThreadContext(runner, &where);
    }
    // The file was opened to be deleted while open; it goes at the last
    // close, which ending the process makes.
    for (const output_target::temporary_watch& temporary : watch.temporaries)
        if (const char* name = temporary.load())
            DeleteFileA(name);
    TerminateProcess(GetCurrentProcess(), STATUS_CONTROL_C_EXIT);
    return TRUE;
}

}  // namespace

// Ctrl-C stays ignored where whoever started us ignores it.
run_watch& arm_run_guard()
{
    HANDLE self;
    if (DuplicateHandle(GetCurrentProcess(), GetCurrentThread(), GetCurrentProcess(), &self, 0, FALSE,
                        DUPLICATE_SAME_ACCESS))
        running_thread = self;
    SetConsoleCtrlHandler(remove_and_end, TRUE);
    return watch;
}
