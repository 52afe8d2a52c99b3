// barforge's and barview's last resorts: however a run ends, it leaves no
// temporary file.  A terminating signal removes it and then ends the
// process by that same signal, so that make sees an interrupted command;
// a signal ignored by whoever started the tool stays ignored.  A write
// past the file-size limit is a write error, not a signal.  Running out
// of memory gives "Out of memory" and status 1.  It lives in the drivers,
// since the signal handler's one piece of state is static.
#ifndef MENU_TOOL_RUN_GUARD_H
#define MENU_TOOL_RUN_GUARD_H

#include "menu_tool.h"

#include <string>

struct run_watch;

// run_menu_tool, guarded.
int run_guarded(int argc, char** argv, const tool_usage& usage);

// Arms the platform's handlers (run_guard_posix.cpp, run_guard_win32.cpp)
// and gives the watch they read.
run_watch& arm_run_guard();

#endif
