// The run that barforge and barview share, from the command line to the
// exit status; they differ only in the outputs they write of the menu.
#ifndef MENU_TOOL_MENU_TOOL_H
#define MENU_TOOL_MENU_TOOL_H

#include "command_line.h"
#include "console_report.h"

struct run_watch;

// Answers a command line that asks for no run, or opens, builds the
// menu, writes each of the tool's outputs (usage.output_for the file named
// second, and those its options name), closes, and reports what was
// found.  watch, when given, is kept up to date for the driver's last
// resorts.
console_report run_menu_tool(const command_line& args, const tool_usage& usage, run_watch* watch = nullptr);

#endif
