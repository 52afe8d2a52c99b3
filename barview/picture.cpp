#include "picture.h"

#include "screen.h"
#include "xml_text.h"

#include <algorithm>

namespace {

// Far beyond any real coordinate, yet small enough that subtracting a top of -1 from it in
// pieces_of still fits an int.
const int no_limit = 1 << 30;

// A size that wrapped below zero is drawn a cell in size, so that it shows.
int drawn_size(const pull_node* entry, int size, int cell)
{
    return entry->wrapped && size <= 0 ? cell : size;
}

// The entry at left, top on the screen; limit_y is where the screen ends
// below it (the bar's titles have none: they stand at y -1, on the bar).
shown_box box_of(const pull_node* entry, int left, int top, const char* what, int limit_y)
{
    shown_box box{};
    box.name = entry->name ? entry->name : "";
    // The host's text ends at a NUL that an escape put there.
    box.text = std::string(entry->shown.substr(0, entry->shown.find('\0')));
    // Chosen by whether the entry has a text at all, not by whether it is empty: an empty text
    // stays empty here and is later named "(empty)".
    box.what = entry->text ? box.text : what;
    box.x = entry->x;
    box.y = entry->y;
    box.w = entry->w;
    box.h = entry->h;
    box.left = left;
    box.top = top;
    box.width = drawn_size(entry, entry->w, cell_width);
    box.height = drawn_size(entry, entry->h, cell_height);
    box.limit_x = screen_width;
    box.limit_y = limit_y;
    box.wrapped = entry->wrapped;
    return box;
}

// The frame hangs from its title, the items from the frame, each placed
// relative to the entry it hangs from.
shown_title title_of(const pull_node* title, int left, int top)
{
    shown_title t;
    t.title = box_of(title, left, top, "", no_limit);
    // Every title must have its frame as first child; the frame is read without a null check.
    const pull_node* frame = title->children;
    t.frame = box_of(frame, left + frame->x, top + frame->y, "its drop-down", screen_height);
    for (const pull_node* item = frame->children; item; item = item->next)
        t.items.push_back(box_of(item, t.frame.left + item->x, t.frame.top + item->y, "", screen_height));
    return t;
}

}  // namespace

menu_picture picture_of(const built_menu& menu)
{
    const pull_node* root = menu.root();
    menu_picture picture;
    picture.bar = box_of(root, root->x, root->y, "the bar", no_limit);
    for (const pull_node* title = root->children; title; title = title->next) {
        picture.titles.push_back(title_of(title, root->x + title->x, root->y + title->y));
        // Overwritten on each pass, so the last title's right edge remains; without titles it
        // stays 0.
        picture.bar_end = picture.titles.back().title.right();
    }
    return picture;
}

std::vector<piece> pieces_of(const shown_box& b)
{
    // Must come before the edge arithmetic: a wrapped box is red even where its position lies
    // within the screen.
    if (b.wrapped)
        return {{b.left, b.top, b.width, b.height, true}};
    std::vector<piece> pieces;
    auto add = [&pieces](int x, int y, int w, int h, bool past) {
        if (w > 0 && h > 0)
            pieces.push_back({x, y, w, h, past});
    };
    // Negative when the box starts beyond the edge; add then drops the piece.
    int inside_w = std::min(b.width, b.limit_x - b.left);
    int inside_h = std::min(b.height, b.limit_y - b.top);
    add(b.left, b.top, inside_w, inside_h, false);
    int edge_x = std::max(b.left, b.limit_x);
    int edge_y = std::max(b.top, b.limit_y);
    // The right strip takes the full height and the bottom strip only the inside width, so the
    // corner is covered once. A 40 by 20 box at 300, 190 with limits 320 and 200 gives 20 by 10
    // inside, 20 by 20 at 320, 190 and 20 by 10 at 300, 200.
    add(edge_x, b.top, b.right() - edge_x, b.height, true);
    add(b.left, edge_y, inside_w, b.bottom() - edge_y, true);
    return pieces;
}

std::string table_values(const shown_box& b)
{
    return "x " + std::to_string(b.x) + ", y " + std::to_string(b.y) + ", w " + std::to_string(b.w) + ", h " +
           std::to_string(b.h);
}

std::string description(const shown_box& b)
{
    return xml_text(b.name) + " \u2014 " + xml_text(b.what) + " \u2014 " + table_values(b);
}

std::string overflow_note(const shown_box& b)
{
    // past_x and past_y are both false for a wrapped box, so without this test the note would be
    // empty, as if it fitted.
    if (b.wrapped)
        return "wraps in 16 bits";
    std::string note;
    if (b.past_x())
        note = "\u2192 x " + std::to_string(b.right());
    if (b.past_y())
        note += (note.empty() ? "" : " ") + std::string("\u2193 y ") + std::to_string(b.bottom());
    return note;
}

bool is_blank(const shown_box& b)
{
    return b.what.find_first_not_of(' ') == std::string::npos;
}

std::string shown_name(const shown_box& b)
{
    return is_blank(b) ? "(empty)" : xml_text(b.what);
}
