// barview's sheet: the laid-out menu as an SVG picture of the host's
// 320 x 200 screen, one panel per title with its drop-down open, and under
// each panel a legend of its entries.
#ifndef BARVIEW_PREVIEW_H
#define BARVIEW_PREVIEW_H

#include "picture.h"

#include <cstdio>

void write_sheet(std::FILE* out, const menu_picture& picture);

#endif
