// The signals that would end the run (on Windows Ctrl-C, Ctrl-Break and a
// closed console) are only noted: the run sees the note between its
// writes, takes its entry back on its own path and then ends by the same
// signal, so that make still sees an interrupted command.  One unit per
// platform (interrupt_posix.cpp, interrupt_win32.cpp), in the driver,
// since the handler's note is static.
#ifndef HEADSKIM_INTERRUPT_H
#define HEADSKIM_INTERRUPT_H

#include <csignal>
#include <cstddef>

// Installs the handler and gives the note: the number of the last signal
// noted, 0 while none came.  On POSIX systems the signals are those of
// the platform's signal policy, as in every tool: a signal ignored by whoever
// started us stays ignored, a handler installed before the run is kept,
// and a write past the file-size limit fails as any failed write.
const volatile std::sig_atomic_t& note_interrupts();

// Writes the n bytes at text to standard output (or error) unless the note
// is set before or while the write waits for room, as in a pipe that no
// one reads; whether all of them went out.
bool say_unless_noted(const char* text, std::size_t n, bool to_errors);

// Ends the process by the signal noted, as it would have ended unhandled.
[[noreturn]] void end_by(int signal_number);

#endif
