// barview's name, usage and outputs, which its driver runs by and its
// tests check the --help text against.
#ifndef BARFORGE_BARVIEW_TOOL_H
#define BARFORGE_BARVIEW_TOOL_H

#include "command_line.h"

const tool_usage& barview_tool();

#endif
