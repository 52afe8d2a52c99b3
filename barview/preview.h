// barview's drawing: the laid-out menu tree as an SVG picture of the
// host's 320 x 200 screen, one panel per title with its drop-down open.
#ifndef BARVIEW_PREVIEW_H
#define BARVIEW_PREVIEW_H

#include "barforge.h"

#include <cstdio>
#include <string>
#include <vector>

// A text as XML character data: markup characters escaped, and every byte
// from 1 to 31, 127 and 128 to 255 as the code page 437 glyph it stands for.
std::string xml_text(const char* text);

// Writes the picture of a built menu to out.
void write_preview(std::FILE* out, const built_menu& menu);

#endif
