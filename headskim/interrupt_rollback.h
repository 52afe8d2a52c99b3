// While an object of this class lives, an interrupting signal takes the
// collection's entry back and then ends the process by that same signal,
// so that make still sees an interrupted command.  One unit per platform
// (interrupt_posix.cpp; interrupt_win32.cpp for Ctrl-C, Ctrl-Break and a
// closed console); it lives in the driver, since it must keep the
// collection where a signal handler can find it.
#ifndef HEADSKIM_INTERRUPT_ROLLBACK_H
#define HEADSKIM_INTERRUPT_ROLLBACK_H

class collection_file;

class interrupt_rollback {
public:
    explicit interrupt_rollback(const collection_file& collection);
    ~interrupt_rollback();
    interrupt_rollback(const interrupt_rollback&) = delete;
    interrupt_rollback& operator=(const interrupt_rollback&) = delete;
};

#endif
