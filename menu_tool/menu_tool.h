// The run that barforge and barview share, from the command line to the
// exit status; they differ only in what they write of the menu.
#ifndef BARFORGE_MENU_TOOL_H
#define BARFORGE_MENU_TOOL_H

#include "command_line.h"
#include "console_report.h"

#include <cstdio>
#include <string>

class built_menu;
struct run_watch;

// Writes what the tool makes of a built menu to out; false when a write
// failed.
using menu_writer = bool (*)(const built_menu& menu, std::FILE* out);

// Answers a command line that asks for no run, or opens, builds the
// menu, writes it, closes, and reports what was found.  watch, when
// given, is kept up to date for the driver's last resorts.
console_report run_menu_tool(const command_line& args, const tool_usage& usage, menu_writer write,
                          run_watch* watch = nullptr);

#endif
