// The one way a menu is built, for barforge, barview and their tests.
#ifndef BARFORGE_BUILD_H
#define BARFORGE_BUILD_H

#include <cstdio>

struct menu_run;

// Reads the outline, adds the frames, lays out the bar, settles the names
// and checks the result.  Every phase runs whatever the one before it
// reported, on what was built so far; false when any of them failed.
bool build_menu(menu_run& run, std::FILE* outline_file);

#endif
