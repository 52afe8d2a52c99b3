// The one way a menu is built, for barforge, barview and their tests.
#ifndef MENU_BUILD_H
#define MENU_BUILD_H

#include "menu.h"

#include <cstdio>
#include <optional>

// Reads the outline, adds the frames, lays out the bar, settles the names
// and checks the result.  The reader and the layout run on after a
// failure, on what was built so far, and the checks after a warning made
// an error, so that every message is said; the menu comes back only when
// no phase failed and no warning was made an error, and is whole then.
std::optional<built_menu> build_menu(menu_run& run, std::FILE* outline_file);

#endif
