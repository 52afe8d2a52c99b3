// The host's screen and character cell, in pixels: the layout places the
// menu by them, the preview draws by them, and the checks measure against
// them.
#ifndef MENU_SCREEN_H
#define MENU_SCREEN_H

constexpr int screen_width = 320;
constexpr int screen_height = 200;
constexpr int cell_width = 6;
constexpr int cell_height = 8;

#endif
