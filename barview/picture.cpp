/*
 * Turns the laid-out menu tree into boxes with absolute screen positions, and those boxes into
 * rectangles and text for drawing. picture_of walks the root, its titles, each title's frame and
 * the frame's items, adding every entry's offset to its parent's position. The other public
 * functions only read a finished shown_box or a string, so they can be called in any order and
 * share no state but the constant glyph tables. Menu text is read as code page 437 bytes by
 * xml_text, while names from this machine go through xml_utf8_text; both escape markup the same
 * way.
 */
#include "picture.h"

#include "screen.h"

#include <algorithm>

namespace {

// Far beyond any real coordinate, yet small enough that subtracting a top of -1 from it in
// pieces_of still fits an int.
const int no_limit = 1 << 30;

// Code page 437: the glyphs of the bytes 1 to 31 and 127 to 255.
const char16_t low_glyphs[32] = {
    0x0000, 0x263A, 0x263B, 0x2665, 0x2666, 0x2663, 0x2660, 0x2022, 0x25D8, 0x25CB, 0x25D9,
    0x2642, 0x2640, 0x266A, 0x266B, 0x263C, 0x25BA, 0x25C4, 0x2195, 0x203C, 0x00B6, 0x00A7,
    0x25AC, 0x21A8, 0x2191, 0x2193, 0x2192, 0x2190, 0x221F, 0x2194, 0x25B2, 0x25BC};
// Indexed by byte minus 127, so byte 255 is the last entry, 128.
const char16_t high_glyphs[129] = {
    0x2302,  // 127
    0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7, 0x00EA, 0x00EB, 0x00E8,
    0x00EF, 0x00EE, 0x00EC, 0x00C4, 0x00C5, 0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2,
    0x00FB, 0x00F9, 0x00FF, 0x00D6, 0x00DC, 0x00A2, 0x00A3, 0x00A5, 0x20A7, 0x0192, 0x00E1,
    0x00ED, 0x00F3, 0x00FA, 0x00F1, 0x00D1, 0x00AA, 0x00BA, 0x00BF, 0x2310, 0x00AC, 0x00BD,
    0x00BC, 0x00A1, 0x00AB, 0x00BB, 0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x2561, 0x2562,
    0x2556, 0x2555, 0x2563, 0x2551, 0x2557, 0x255D, 0x255C, 0x255B, 0x2510, 0x2514, 0x2534,
    0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F, 0x255A, 0x2554, 0x2569, 0x2566, 0x2560,
    0x2550, 0x256C, 0x2567, 0x2568, 0x2564, 0x2565, 0x2559, 0x2558, 0x2552, 0x2553, 0x256B,
    0x256A, 0x2518, 0x250C, 0x2588, 0x2584, 0x258C, 0x2590, 0x2580, 0x03B1, 0x00DF, 0x0393,
    0x03C0, 0x03A3, 0x03C3, 0x00B5, 0x03C4, 0x03A6, 0x0398, 0x03A9, 0x03B4, 0x221E, 0x03C6,
    0x03B5, 0x2229, 0x2261, 0x00B1, 0x2265, 0x2264, 0x2320, 0x2321, 0x00F7, 0x2248, 0x00B0,
    0x2219, 0x00B7, 0x221A, 0x207F, 0x00B2, 0x25A0, 0x00A0};

// One char16_t needs at most three bytes, which covers both glyph tables and U+FFFD. 0x2302
// becomes E2 8C 82.
void append_utf8(std::string& out, char16_t c)
{
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

// Markup characters as their entities; false for any other byte.
bool append_markup(std::string& out, unsigned char c)
{
    // The apostrophe passes through unchanged, so the result suits element text and double-quoted
    // attributes, but not single-quoted ones.
    switch (c) {
    case '&': out += "&amp;"; return true;
    case '<': out += "&lt;"; return true;
    case '>': out += "&gt;"; return true;
    case '"': out += "&quot;"; return true;
    default: return false;
    }
}

// The bytes of the valid UTF-8 character at text[at], or 0: a stray or
// overlong sequence, a surrogate, and the bytes XML forbids (below 32,
// other than tab) are none.
std::size_t utf8_length(const std::string& text, std::size_t at)
{
    // Past the end this yields 0, which is no continuation byte, so a sequence cut off by the end
    // of the text fails the check below without an out-of-range read.
    auto byte = [&text](std::size_t i) { return i < text.size() ? static_cast<unsigned char>(text[i]) : 0u; };
    unsigned c = byte(at);
    if (c < 0x80)
        return c >= 32 || c == '\t' ? 1 : 0;
    // Lead bytes 0x80 to 0xC1 get 0: they are continuations, or could only start an overlong
    // two-byte form.
    std::size_t length = c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : c >= 0xC2 ? 2 : 0;
    if (length == 0 || c > 0xF4)
        return 0;
    // Keeps the lead byte's payload bits: masks 0x1F, 0x0F and 0x07 for lengths 2, 3 and 4.
    unsigned code = c & (0x7F >> length);
    for (std::size_t k = 1; k < length; ++k) {
        unsigned next = byte(at + k);
        if ((next & 0xC0) != 0x80)
            return 0;
        code = code << 6 | (next & 0x3F);
    }
    // Length 2 needs no test, as a lead of 0xC2 already gives at least 0x80. E0 80 AF decodes to
    // 0x2F, below 0x800, and is refused.
    bool shortest = length == 2 || (length == 3 && code >= 0x800) || (length == 4 && code >= 0x10000);
    bool surrogate = code >= 0xD800 && code <= 0xDFFF;
    return shortest && !surrogate && code <= 0x10FFFF ? length : 0;
}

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

std::string xml_text(const std::string& text)
{
    std::string out;
    // The unsigned type matters: a negative char would pass the test below 32 and index before the
    // table.
    for (unsigned char c : text) {
        if (append_markup(out, c))
            continue;
        if (c < 32)
            append_utf8(out, low_glyphs[c]);
        else if (c >= 127)
            append_utf8(out, high_glyphs[c - 127]);
        else
            out += static_cast<char>(c);
    }
    return out;
}

std::size_t glyph_count(const std::string& utf8)
{
    std::size_t glyphs = 0;
    // Adds 1 for each byte that starts a character, so the three bytes of an arrow count once.
    for (unsigned char c : utf8)
        glyphs += (c & 0xC0) != 0x80;
    return glyphs;
}

std::string xml_utf8_text(const std::string& text)
{
    std::string out;
    for (std::size_t i = 0; i < text.size();) {
        auto c = static_cast<unsigned char>(text[i]);
        std::size_t length = utf8_length(text, i);
        // Only one byte is skipped, and length stays 0 for the step below, so reading resumes at
        // the very next byte. A text ending in E2 82 gives two U+FFFD.
        if (length == 0) {
            append_utf8(out, 0xFFFD);
            ++i;
        } else if (!append_markup(out, c)) {
            out.append(text, i, length);
        }
        i += length;
    }
    return out;
}
