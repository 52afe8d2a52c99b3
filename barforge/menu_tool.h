// The run that barforge and barview share, from the command line to the
// exit status; they differ only in what they write of the menu.
#ifndef BARFORGE_MENU_TOOL_H
#define BARFORGE_MENU_TOOL_H

#include "command_line.h"

#include <cstdio>

struct menu_run;
struct run_watch;

// Writes what the tool makes of a built menu to out; false when a write
// failed.
using menu_writer = bool (*)(const menu_run& run, std::FILE* out);

// Checks the command line that parse_command_line read (usable being what
// it returned), opens, builds the menu, writes it, closes, prints what was
// found, and returns the exit status.  watch, when given, is kept up to
// date for the driver's last resorts.
int run_menu_tool(const command_line& args, bool usable, const tool_usage& usage, menu_writer write,
                  run_watch* watch = nullptr);

#endif
