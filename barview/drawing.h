// The boxes of the picture as SVG elements: the screen, the bar, a title
// and its drop-down, as the sheet and the page both draw them.
#ifndef BARVIEW_DRAWING_H
#define BARVIEW_DRAWING_H

#include "picture.h"

#include <cstdio>
#include <string>

extern const char bar_colour[];
extern const char open_title_colour[];
extern const char text_colour[];
extern const char overflow_colour[];

// Writes SVG a line at a time.  A live writer, for the page, marks each
// entry's group with its role and its description, for the script.
class svg_writer {
public:
    explicit svg_writer(std::FILE* out, bool live = false) : out_(out), live_(live) {}

    void line(const std::string& text);
    // Starts a group that a browser names on hover.
    void open_entry(const std::string& hover, const shown_box* box = nullptr, const char* role = nullptr);
    void close_entry() { line("</g>"); }
    void rect(int x, int y, int w, int h, const char* fill, const char* stroke = nullptr);
    // A box, its parts past the screen in red.
    void box(const shown_box& b, const char* fill, const char* stroke = nullptr);
    // Bytes as the host shows them, in the character cells whose top left
    // corner is at x, y.
    void text(int x, int y, const std::string& bytes);

private:
    std::FILE* out_;
    bool live_;
};

// What a hover over a box says: which table entry it is, and where.
std::string hover_text(const shown_box& box);

// The screen with the bar and every title closed.
void draw_screen(svg_writer& svg);
void draw_bar(svg_writer& svg, const menu_picture& picture);
void draw_title(svg_writer& svg, const shown_box& title, const char* fill);
void draw_drop_down(svg_writer& svg, const shown_title& title);
// Dashed lines just outside the screen's right and bottom edges, as far as
// width and height.
void draw_guides(svg_writer& svg, int width, int height);

#endif
