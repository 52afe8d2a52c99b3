#include "interrupt_rollback.h"

#include "collection_file.h"

#include <windows.h>

namespace {

// The only state the console's handler thread can reach.
const collection_file* volatile interrupted_collection = nullptr;
HANDLE volatile writing_thread = nullptr;

// Runs on a thread of its own while the run goes on writing: the writer
// is stopped before the entry is taken back, and the process then ends as
// an interrupted console program does.
BOOL WINAPI take_back_and_end(DWORD event)
{
    if (event != CTRL_C_EVENT && event != CTRL_BREAK_EVENT && event != CTRL_CLOSE_EVENT)
        return FALSE;
    if (HANDLE writer = writing_thread) {
        SuspendThread(writer);
        // The context can be read only once the thread has really stopped.
        CONTEXT where = {};
        where.ContextFlags = CONTEXT_CONTROL;
        GetThreadContext(writer, &where);
    }
    const collection_file* collection = interrupted_collection;
    // An entry made whole stays, and the run ends by its own status.
    if (collection && collection->kept()) {
        if (HANDLE writer = writing_thread)
            ResumeThread(writer);
        return TRUE;
    }
    if (collection)
        collection->take_back();
    TerminateProcess(GetCurrentProcess(), STATUS_CONTROL_C_EXIT);
    return TRUE;
}

}  // namespace

interrupt_rollback::interrupt_rollback(const collection_file& collection)
{
    HANDLE self;
    if (DuplicateHandle(GetCurrentProcess(), GetCurrentThread(), GetCurrentProcess(), &self, 0, FALSE,
                        DUPLICATE_SAME_ACCESS))
        writing_thread = self;
    interrupted_collection = &collection;
    // Ctrl-C stays ignored where whoever started us ignores it.
    SetConsoleCtrlHandler(take_back_and_end, TRUE);
}

interrupt_rollback::~interrupt_rollback()
{
    SetConsoleCtrlHandler(take_back_and_end, FALSE);
    interrupted_collection = nullptr;
    if (HANDLE self = writing_thread) {
        writing_thread = nullptr;
        CloseHandle(self);
    }
}
