// The laid-out menu as barview shows it: every entry a box at its place on
// the host's screen, with its C name, its text as the host shows it and
// the values its table holds.  The sheet and the page both draw from it.
#ifndef BARVIEW_PICTURE_H
#define BARVIEW_PICTURE_H

#include "menu.h"

#include <string>
#include <vector>

// How far past the screen's right and bottom edges the pictures show what
// runs off it; whatever reaches further is cut there.
constexpr int room_past_screen = 40;

struct shown_box {
    std::string name;  // the C name
    std::string what;  // the text as the host shows it (its bytes), or what the entry is
    std::string text;  // the bytes that the host draws in the box; empty for the bar and frames
    int x, y, w, h;    // as the table holds them
    int left, top;     // on the screen
    int width, height;  // as drawn: a size that wrapped below zero still shows as a cell
    int limit_x, limit_y;  // where the screen ends for this box
    bool wrapped;          // a value did not fit in 16 bits: wrong on the host wherever it lands
    int right() const { return left + width; }
    int bottom() const { return top + height; }
    bool past_x() const { return !wrapped && right() > limit_x; }
    bool past_y() const { return !wrapped && bottom() > limit_y; }
};

// A title on the bar, with the drop-down it opens.
struct shown_title {
    shown_box title;
    shown_box frame;
    std::vector<shown_box> items;
};

struct menu_picture {
    shown_box bar;
    std::vector<shown_title> titles;
    int bar_end = 0;  // where the last title ends on the bar
};

// The picture of a whole, laid-out tree headed by its root entry.
menu_picture picture_of(const built_menu& menu);

// A box's rectangle cut at the screen's edges: the part on the screen, and
// the parts past it, which are drawn red.  A wrapped box is all red.
struct piece {
    int x, y, w, h;
    bool past;
};
std::vector<piece> pieces_of(const shown_box& box);

// "NAME — WHAT — x X, y Y, w W, h H", as XML character data.
std::string description(const shown_box& box);
// Whether an entry's text is empty or blanks alone.
bool is_blank(const shown_box& box);
// The text an entry shows, as XML character data; "(empty)" for a blank
// one, which a legend or a screen reader would otherwise leave unsaid.
std::string shown_name(const shown_box& box);
// "x X, y Y, w W, h H": the values the table holds.
std::string table_values(const shown_box& box);

// Where a box runs past the screen, as "→ x 342", "↓ y 250" or "wraps in
// 16 bits"; empty when it fits.
std::string overflow_note(const shown_box& box);

#endif
