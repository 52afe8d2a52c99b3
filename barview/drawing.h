// The boxes of the picture as SVG elements: the screen, the bar, a title
// and its drop-down, as the sheet and the page both draw them.
#ifndef BARVIEW_DRAWING_H
#define BARVIEW_DRAWING_H

#include "picture.h"
#include "screen.h"

#include <cstdio>
#include <string>

extern const char bar_colour[];
extern const char open_title_colour[];
extern const char text_colour[];
extern const char overflow_colour[];

// The drawing area: the screen and the room past it.  Past it, strips of
// marker_strip pixels above and below hold the markers, so that no marker
// stands on anything drawn.
constexpr int area_width = screen_width + room_past_screen;
constexpr int area_height = screen_height + room_past_screen;
constexpr int marker_strip = 10;
constexpr int marker_baseline = 7;
// The room a marker's text takes at its right end of a strip.
int marker_room(const std::string& text);

// Writes the sheet's SVG, or the page's HTML with its SVG inside, a line
// at a time.  A live writer, for the page, marks each entry's group with
// its part, its accessible role and name and its description, for the
// script and for assistive technology.
class markup_writer {
public:
    explicit markup_writer(std::FILE* out, bool live = false) : out_(out), live_(live) {}

    void line(const std::string& text);
    // Starts a group that a browser names on hover; on the page, a title
    // that opens a drop-down of items says so.
    void open_entry(const std::string& hover, const shown_box* box = nullptr, const char* role = nullptr,
                    bool opens = false);
    void close_entry() { line("</g>"); }
    void rect(int x, int y, int w, int h, const char* fill, const char* stroke = nullptr);
    // A box, its parts past the screen in red.  On the page, a box with a
    // text is an HTML box too, which reaches rise pixels above it.
    void box(const shown_box& b, const char* fill, const char* stroke = nullptr, int rise = 0);
    // Bytes as the host shows them, in the character cells whose top left
    // corner is at x, y.  On the page, a text on a box that crosses the
    // screen's edge is two texts, each glyph in its cell all the same.
    void text(int x, int y, const std::string& bytes, const shown_box* on = nullptr);

private:
    std::FILE* out_;
    bool live_;
};

// On the page, the ids of a title or item and of the drop-down a title
// opens, from their C names.
std::string entry_id(const shown_box& entry);
std::string menu_id(const shown_box& title);

// What a hover over a box says: which table entry it is, and where.
std::string hover_text(const shown_box& box);

// The screen with the bar and every title closed.
void draw_screen(markup_writer& svg);
// The bar and the titles that start left of up_to: what stands further
// right is never shown.
void draw_bar(markup_writer& svg, const menu_picture& picture, int up_to);
// The same as a picture alone, every title closed, for each of the sheet's
// panels: no entry of its own to hover, cells of one colour that meet as
// one rectangle and texts on one grid of cells as one text.  A few
// elements a panel, where an entry a title (or a <use> of them) took a
// browser most of a second to lay out on a sheet of 481 panels.
void draw_bar_picture(markup_writer& svg, const menu_picture& picture, int up_to);
void draw_title(markup_writer& svg, const shown_title& title, const char* fill);
void draw_drop_down(markup_writer& svg, const shown_title& title);
// Dashed lines just outside the screen's right and bottom edges, as far as
// width and height.
void draw_guides(markup_writer& svg, int width, int height);

// Where what the area cuts really ends, as "→ x 838" and "↓ y 250" in
// the strips around the area: the bar's at the right end of the strip
// above it (whose top is at y), a drop-down's in the strip below.
std::string bar_marker(const menu_picture& picture);
void draw_bar_marker(markup_writer& svg, const menu_picture& picture, int top);
void draw_drop_down_markers(markup_writer& svg, const shown_title& title, int top);

#endif
