#include "drawing.h"

#include "screen.h"
#include "xml_text.h"

#include <algorithm>
#include <vector>

const char bar_colour[] = "#aaaaaa";
const char open_title_colour[] = "#ffffff";
const char text_colour[] = "#000000";
const char overflow_colour[] = "#ff0000";

namespace {

// Texts stand on a baseline 6 pixels down the 8-pixel cell; a title's text
// is centred in its cell, an item's starts a pixel into its box.
const int baseline = cell_height * 3 / 4;
const int title_text_inset = cell_width * 3 / 2;
const int item_text_inset = 1;

const char screen_colour[] = "#0000aa";
const char frame_colour[] = "#aaaaaa";
const char guide_colour[] = "#00aa00";

}  // namespace

void markup_writer::line(const std::string& text)
{
    std::fputs(text.c_str(), out_);
    std::fputc('\n', out_);
}

// Titles and items are the menu's items; the bar and the frames are only
// drawn, and their hovers stay descriptions.
void markup_writer::open_entry(const std::string& hover, const shown_box* box, const char* role, bool opens)
{
    std::string marks;
    if (live_ && box && role) {
        const std::string part = role;
        marks = " class=\"" + part + "\"";
        // Ids follow the C names, which are unique and stay put across
        // redraws, unlike an entry's place in the menu.
        if (part == "title" || part == "item")
            marks += " id=\"" + entry_id(*box) + "\" role=\"menuitem\" tabindex=\"-1\"" +
                     (opens ? " aria-haspopup=\"menu\" aria-expanded=\"false\" aria-controls=\"" + menu_id(*box) + "\""
                            : "") +
                     " aria-label=\"" + shown_name(*box) + "\"";
        else
            marks += " role=\"none\"";
        marks += " data-status=\"" + description(*box) + "\"";
    }
    line("<g" + marks + "><title>" + hover + "</title>");
}

void markup_writer::rect(int x, int y, int w, int h, const char* fill, const char* stroke)
{
    if (w <= 0 || h <= 0)
        return;
    std::string r = "<rect x=\"" + std::to_string(x) + "\" y=\"" + std::to_string(y) + "\" width=\"" +
                    std::to_string(w) + "\" height=\"" + std::to_string(h) + "\" fill=\"" + fill + "\"";
    if (stroke)
        r += std::string(" stroke=\"") + stroke + "\" stroke-width=\"0.5\"";
    line(r + "/>");
}

// On the page a box with a text is an HTML box of the same colour too,
// over its rectangle: a checker of contrast such as axe-core reads a
// text's background from HTML boxes, never from SVG fills.
void markup_writer::box(const shown_box& b, const char* fill, const char* stroke, int rise)
{
    for (const piece& p : pieces_of(b)) {
        const char* colour = p.past ? overflow_colour : fill;
        rect(p.x, p.y, p.w, p.h, colour, p.past ? nullptr : stroke);
        // The glyph that crosses the edge belongs to the text inside: its
        // box reaches under all of it, and the red box drawn next covers
        // that reach again.
        int w = p.past || b.right() <= p.x + p.w ? p.w : std::min(p.w + cell_width - 1, b.width);
        if (live_ && !b.text.empty())
            line("<foreignObject x=\"" + std::to_string(p.x) + "\" y=\"" + std::to_string(p.y - rise) +
                 "\" width=\"" + std::to_string(w) + "\" height=\"" + std::to_string(p.h + rise) + "\" color=\"" +
                 colour + "\"/>");
    }
}

// Every blank of the text takes its cell, as on the host: browsers keep a
// run of blanks only where the text itself says so.
//
// A checker of contrast reads one background a text: on the page, the
// glyphs that start past the screen's edge are a span of their own, on
// the red box, in the one text that the entry's name still matches.
void markup_writer::text(int x, int y, const std::string& bytes, const shown_box* on)
{
    if (bytes.empty())
        return;
    const int end = x + cell_width * static_cast<int>(bytes.size());
    std::vector<std::pair<int, std::string>> parts{{x, bytes}};
    if (live_ && on && !on->wrapped && x < on->limit_x && on->limit_x < end) {
        std::size_t inside = static_cast<std::size_t>((on->limit_x - x + cell_width - 1) / cell_width);
        if (inside < bytes.size())
            parts = {{x, bytes.substr(0, inside)}, {x + cell_width * static_cast<int>(inside), bytes.substr(inside)}};
    }
    auto cells = [](int at, const std::string& run) {
        return "x=\"" + std::to_string(at) + "\" textLength=\"" + std::to_string(cell_width * run.size()) +
               "\" lengthAdjust=\"spacingAndGlyphs\"";
    };
    const std::string top = "y=\"" + std::to_string(y + baseline) + "\" xml:space=\"preserve\">";
    if (parts.size() == 1) {
        line("<text x=\"" + std::to_string(x) + "\" y=\"" + std::to_string(y + baseline) + "\" textLength=\"" +
             std::to_string(cell_width * bytes.size()) + "\" lengthAdjust=\"spacingAndGlyphs\" xml:space=\"preserve\">" +
             xml_text(bytes) + "</text>");
        return;
    }
    std::string spans;
    for (const auto& [at, run] : parts)
        spans += "<tspan " + cells(at, run) + ">" + xml_text(run) + "</tspan>";
    line("<text " + top + spans + "</text>");
}

std::string entry_id(const shown_box& entry)
{
    return "entry-" + entry.name;
}

std::string menu_id(const shown_box& title)
{
    return "menu-" + title.name;
}

std::string hover_text(const shown_box& b)
{
    return description(b) + "; at " + std::to_string(b.left) + ", " + std::to_string(b.top) +
           " on the screen";
}

void draw_screen(markup_writer& svg)
{
    svg.rect(0, 0, screen_width, screen_height, screen_colour);
}

void draw_title(markup_writer& svg, const shown_title& title, const char* fill)
{
    const shown_box& t = title.title;
    svg.open_entry(hover_text(t), &t, "title", !title.items.empty());
    // A line of text rises above the 8-pixel cell that holds it; at y -1
    // that rise is above the bar, where the drawing area cuts it off.
    svg.box(t, fill, nullptr, 1);
    svg.text(t.left + title_text_inset, t.top, t.text, &t);
    svg.close_entry();
}

namespace {

bool on_bar(const shown_title& t, int up_to)
{
    return t.title.wrapped || t.title.left < up_to;
}

struct cells {
    int x, y, w, h;
    const char* fill;
};

struct text_run {
    int x, y;
    std::string bytes;
    int end() const { return x + cell_width * static_cast<int>(bytes.size()); }
};

void add_cells(std::vector<cells>& all, const shown_box& b)
{
    for (const piece& p : pieces_of(b)) {
        const char* fill = p.past ? overflow_colour : bar_colour;
        cells* last = all.empty() ? nullptr : &all.back();
        if (last && last->fill == fill && last->y == p.y && last->h == p.h && last->x + last->w == p.x)
            last->w += p.w;
        else
            all.push_back({p.x, p.y, p.w, p.h, fill});
    }
}

// A text that starts on the cells of the one before it, past its end,
// continues it after blanks: each glyph takes its cell all the same.
void add_text(std::vector<text_run>& all, int x, int y, const std::string& bytes)
{
    if (bytes.empty())
        return;
    text_run* last = all.empty() ? nullptr : &all.back();
    if (last && last->y == y && x >= last->end() && (x - last->x) % cell_width == 0)
        last->bytes += std::string((x - last->end()) / cell_width, ' ') + bytes;
    else
        all.push_back({x, y, bytes});
}

}  // namespace

void draw_bar(markup_writer& svg, const menu_picture& picture, int up_to)
{
    svg.open_entry(hover_text(picture.bar), &picture.bar, "bar");
    svg.box(picture.bar, bar_colour);
    svg.close_entry();
    for (const shown_title& t : picture.titles)
        if (on_bar(t, up_to))
            draw_title(svg, t, bar_colour);
}

// Titles' texts stay inside their cells, so drawn over every cell they
// look as they do drawn title by title.
void draw_bar_picture(markup_writer& svg, const menu_picture& picture, int up_to)
{
    std::vector<cells> boxes;
    std::vector<text_run> texts;
    add_cells(boxes, picture.bar);
    for (const shown_title& t : picture.titles)
        if (on_bar(t, up_to)) {
            add_cells(boxes, t.title);
            add_text(texts, t.title.left + title_text_inset, t.title.top, t.title.text);
        }
    for (const cells& c : boxes)
        svg.rect(c.x, c.y, c.w, c.h, c.fill);
    for (const text_run& r : texts)
        svg.text(r.x, r.y, r.bytes);
}

void draw_drop_down(markup_writer& svg, const shown_title& t)
{
    svg.open_entry(hover_text(t.frame), &t.frame, "frame");
    svg.box(t.frame, frame_colour, text_colour);
    svg.close_entry();
    // Items overlap by a pixel: all boxes first, so no box hides a text.
    // A hover over a text falls through to the box under it.
    for (const shown_box& item : t.items) {
        svg.open_entry(hover_text(item), &item, "item");
        svg.box(item, frame_colour);
        svg.close_entry();
    }
    if (t.items.empty())
        return;
    svg.line("<g pointer-events=\"none\" aria-hidden=\"true\">");
    for (const shown_box& item : t.items)
        svg.text(item.left + item_text_inset, item.top + item_text_inset, item.text, &item);
    svg.line("</g>");
}

void draw_guides(markup_writer& svg, int width, int height)
{
    const std::string guide = "\" stroke=\"" + std::string(guide_colour) + "\" stroke-dasharray=\"2 1\"/>";
    const std::string edge_x = std::to_string(screen_width) + ".5";
    const std::string edge_y = std::to_string(screen_height) + ".5";
    svg.line("<line x1=\"" + edge_x + "\" x2=\"" + edge_x + "\" y2=\"" + std::to_string(height) + guide);
    svg.line("<line y1=\"" + edge_y + "\" x2=\"" + std::to_string(width) + "\" y2=\"" + edge_y + guide);
}

namespace {

// Markers stand a pixel in from the area's edges.
const int marker_inset = 1;
// Room for a glyph of the 7-pixel monospace font, with some to spare.
const int marker_glyph = 5;

void marker(markup_writer& svg, int x, int y, const std::string& anchor, const std::string& text)
{
    svg.line("<text class=\"note\" x=\"" + std::to_string(x) + "\" y=\"" + std::to_string(y) +
             "\" text-anchor=\"" + anchor + "\">" + text + "</text>");
}

}  // namespace

int marker_room(const std::string& text)
{
    return text.empty() ? 0 : static_cast<int>(glyph_count(text) + 1) * marker_glyph;
}

std::string bar_marker(const menu_picture& picture)
{
    return picture.bar_end > area_width ? "\u2192 x " + std::to_string(picture.bar_end) : "";
}

void draw_bar_marker(markup_writer& svg, const menu_picture& picture, int top)
{
    std::string text = bar_marker(picture);
    if (!text.empty())
        marker(svg, area_width - marker_inset, top + marker_baseline, "end", text);
}

// An empty frame sticks out only under a title that does, which the bar's
// marker says.  The drop-down's bottom marker stands under its left edge,
// its right one at the strip's end: they never meet.
void draw_drop_down_markers(markup_writer& svg, const shown_title& t, int top)
{
    const shown_box& f = t.frame;
    if (f.wrapped || t.items.empty())
        return;
    if (f.bottom() > area_height)
        marker(svg, std::clamp(f.left, marker_inset, area_width / 2), top + marker_baseline, "start",
               "\u2193 y " + std::to_string(f.bottom()));
    if (f.right() > area_width)
        marker(svg, area_width - marker_inset, top + marker_baseline, "end", "\u2192 x " + std::to_string(f.right()));
}
