#include "interrupt.h"

#include <cstdio>

#include <windows.h>

namespace {

volatile std::sig_atomic_t noted = 0;

// Runs on a thread of its own while the run goes on.
BOOL WINAPI note_event(DWORD event)
{
    if (event != CTRL_C_EVENT && event != CTRL_BREAK_EVENT && event != CTRL_CLOSE_EVENT)
        return FALSE;
    noted = SIGINT;
    // A closed console ends the process as soon as the handler returns:
    // this one waits for the run to take its entry back and end.
    if (event == CTRL_CLOSE_EVENT)
        Sleep(INFINITE);
    return TRUE;
}

}  // namespace

const volatile std::sig_atomic_t& note_interrupts()
{
    // Ctrl-C stays ignored where whoever started us ignores it.
    SetConsoleCtrlHandler(note_event, TRUE);
    return noted;
}

// A console or a file takes the bytes; Ctrl-C comes on a thread of its
// own, and stops nothing here.
bool say_unless_noted(const char* text, std::size_t n, bool to_errors)
{
    std::FILE* stream = to_errors ? stderr : stdout;
    return std::fwrite(text, 1, n, stream) == n && std::fflush(stream) == 0;
}

void end_by(int)
{
    // As an interrupted console program ends.
    ExitProcess(STATUS_CONTROL_C_EXIT);
}
