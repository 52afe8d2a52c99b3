// barview's page: one self-contained HTML file that draws the host's
// screen scaled to the window, with the bar and drop-downs to open by
// mouse and keyboard, a status line naming the entry at hand, and the
// warnings under the screen.
#ifndef BARVIEW_PAGE_H
#define BARVIEW_PAGE_H

#include "diagnostics.h"
#include "picture.h"

#include <cstdio>
#include <string>

// outline_name is the outline's file name as given, which the page's title
// names.
void write_page(std::FILE* out, const menu_picture& picture, const diagnostics& found,
                const std::string& outline_name);

// A warning or an error as the page lists it: the line that standard
// error has, but for the file name as it is written and the menu's texts
// as the host shows them.
std::string diagnostic_markup(const diagnostic& d);

#endif
