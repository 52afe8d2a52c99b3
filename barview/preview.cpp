#include "preview.h"

#include "c_string.h"
#include "places.h"
#include "screen.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

// A row of three screens fits a 1920-pixel-wide display, scroll bar and
// all; the texts stay legible.
const double scale = 1.9;
const std::size_t panels_per_row = 3;
const int sheet_margin = 4;
const int panel_gap = 8;
const int caption_height = 10;
const int caption_baseline = 7;
const int guide_width = 1;  // the guides' room past the screen
const int no_limit = 1 << 30;

// Texts stand on a baseline 6 pixels down the 8-pixel cell; a title's text
// is centred in its cell, an item's starts a pixel into its box.
const int baseline = cell_height * 3 / 4;
const int title_text_inset = cell_width * 3 / 2;
const int item_text_inset = 1;

const char bar_id[] = "bar";

const char screen_colour[] = "#0000aa";
const char bar_colour[] = "#aaaaaa";
const char open_title_colour[] = "#ffffff";
const char frame_colour[] = "#aaaaaa";
const char text_colour[] = "#000000";
const char overflow_colour[] = "#ff0000";
const char guide_colour[] = "#00aa00";
const char sheet_colour[] = "#ffffff";

// Code page 437: the glyphs of the bytes 1 to 31 and 127 to 255.
const char16_t low_glyphs[32] = {
    0x0000, 0x263A, 0x263B, 0x2665, 0x2666, 0x2663, 0x2660, 0x2022, 0x25D8, 0x25CB, 0x25D9,
    0x2642, 0x2640, 0x266A, 0x266B, 0x263C, 0x25BA, 0x25C4, 0x2195, 0x203C, 0x00B6, 0x00A7,
    0x25AC, 0x21A8, 0x2191, 0x2193, 0x2192, 0x2190, 0x221F, 0x2194, 0x25B2, 0x25BC};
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

// The C name of an entry, as the table writes it.
const char* name_of(const pull_node* entry)
{
    return entry->name ? entry->name : "";
}

// What a hover over an entry says: which table entry it is, and where.
std::string hover_text(const placed& p, const char* what)
{
    const pull_node* e = p.entry;
    return xml_text(name_of(e)) + " \u2014 " + what + " \u2014 x " + std::to_string(e->x) + ", y " +
           std::to_string(e->y) + ", w " + std::to_string(e->w) + ", h " + std::to_string(e->h) + "; at " +
           std::to_string(p.x) + ", " + std::to_string(p.y) + " on the screen";
}

std::string entry_hover(const placed& p)
{
    return hover_text(p, xml_text(literal_bytes(p.entry->text).c_str()).c_str());
}

class svg_writer {
public:
    explicit svg_writer(std::FILE* out) : out_(out) {}

    void line(const std::string& text)
    {
        std::fputs(text.c_str(), out_);
        std::fputc('\n', out_);
    }

    // Starts a group that a browser names on hover.
    void open_entry(const std::string& hover) { line("<g><title>" + hover + "</title>"); }
    void close_entry() { line("</g>"); }

    void rect(int x, int y, int w, int h, const char* fill, const char* stroke = nullptr)
    {
        if (w <= 0 || h <= 0)
            return;
        std::string r = "<rect x=\"" + std::to_string(x) + "\" y=\"" + std::to_string(y) + "\" width=\"" +
                        std::to_string(w) + "\" height=\"" + std::to_string(h) + "\" fill=\"" + fill + "\"";
        if (stroke)
            r += std::string(" stroke=\"") + stroke + "\" stroke-width=\"0.5\"";
        line(r + "/>");
    }

    // A box whose part past the limits is drawn in the overflow colour.
    void clipped_rect(int x, int y, int w, int h, const char* fill, int limit_x, int limit_y,
                      const char* stroke = nullptr)
    {
        int inside_w = std::min(w, limit_x - x);
        int inside_h = std::min(h, limit_y - y);
        rect(x, y, inside_w, inside_h, fill, stroke);
        rect(std::max(x, limit_x), y, x + w - std::max(x, limit_x), h, overflow_colour);
        rect(x, std::max(y, limit_y), std::min(w, limit_x - x), y + h - std::max(y, limit_y), overflow_colour);
    }

    // An entry's text as the host shows it, in the character cells whose
    // top left corner is at x, y.
    void text(int x, int y, const char* text)
    {
        std::string shown = literal_bytes(text);
        std::size_t cells = std::strlen(shown.c_str());
        if (cells == 0)
            return;
        line("<text x=\"" + std::to_string(x) + "\" y=\"" + std::to_string(y + baseline) + "\" textLength=\"" +
             std::to_string(cell_width * cells) + "\" lengthAdjust=\"spacingAndGlyphs\">" +
             xml_text(shown.c_str()) + "</text>");
    }

private:
    std::FILE* out_;
};

// An entry whose position or size wrapped in 16 bits is wrong on the host
// wherever it lands: it is drawn all red, and at least a cell in size, so
// that a size that wrapped below zero still shows.
const char* fill_of(const pull_node* entry, const char* fill)
{
    return entry->wrapped ? overflow_colour : fill;
}

int drawn_size(const pull_node* entry, int size, int cell)
{
    return entry->wrapped && size <= 0 ? cell : size;
}

void draw_box(svg_writer& svg, const placed& p, const char* fill, int limit_y, const char* stroke = nullptr)
{
    const pull_node* e = p.entry;
    svg.clipped_rect(p.x, p.y, drawn_size(e, e->w, cell_width), drawn_size(e, e->h, cell_height), fill_of(e, fill),
                     screen_width, limit_y, stroke);
}

// A title's cell on the bar, with its text centred in it.
void draw_title(svg_writer& svg, const placed& t, const char* fill)
{
    svg.open_entry(entry_hover(t));
    draw_box(svg, t, fill, no_limit);
    svg.text(t.x + title_text_inset, t.y, t.entry->text);
    svg.close_entry();
}

// The bar with every title closed, drawn once and shown by every panel.
void define_bar(svg_writer& svg, const pull_node* root)
{
    svg.line("<defs>");
    svg.line("<g id=\"" + std::string(bar_id) + "\">");
    placed bar = root_place(root);
    if (bar.entry) {
        svg.open_entry(hover_text(bar, "the bar"));
        svg.clipped_rect(0, 0, bar.entry->w, bar.entry->h, bar_colour, screen_width, no_limit);
        svg.close_entry();
    }
    for (const pull_node* title : titles_of(root))
        draw_title(svg, title_place(root, title), bar_colour);
    svg.line("</g>");
    svg.line("</defs>");
}

void draw_drop_down(svg_writer& svg, const placed& title)
{
    const pull_node* frame = frame_of(title.entry);
    if (!frame)
        return;
    placed f = below(title, frame);
    svg.open_entry(hover_text(f, "its drop-down"));
    draw_box(svg, f, frame_colour, screen_height, text_colour);
    svg.close_entry();
    // Items overlap by a pixel: all boxes first, so no box hides a text.
    // A hover over a text falls through to the box under it.
    for (const pull_node* item = frame->children; item; item = item->next) {
        placed i = below(f, item);
        svg.open_entry(entry_hover(i));
        draw_box(svg, i, frame_colour, screen_height);
        svg.close_entry();
    }
    if (!frame->children)
        return;
    svg.line("<g pointer-events=\"none\">");
    for (const pull_node* item = frame->children; item; item = item->next) {
        placed i = below(f, item);
        svg.text(i.x + item_text_inset, i.y + item_text_inset, item->text);
    }
    svg.line("</g>");
}

// How much of the bar and the screen the menu uses, for the caption.
int bar_end(const pull_node* root)
{
    std::vector<const pull_node*> titles = titles_of(root);
    if (titles.empty())
        return 0;
    placed last = title_place(root, titles.back());
    return last.x + last.entry->w;
}

std::string caption(const pull_node* root, const pull_node* title)
{
    std::string bar = "bar " + std::to_string(bar_end(root)) + " of " + std::to_string(screen_width) + " px";
    if (!title)
        return std::string("no titles \u2014 ") + (root ? xml_text(name_of(root)) + " \u2014 " : "") + bar;
    const pull_node* frame = frame_of(title);
    std::string drop_down = frame ? "drop-down " + std::to_string(frame->w) + " \u00d7 " + std::to_string(frame->h)
                                  : "no drop-down";
    return xml_text(literal_bytes(title->text).c_str()) + " \u2014 " + xml_text(name_of(title)) + " \u2014 " + bar +
           ", " + drop_down;
}

// One title with its drop-down open, on the screen; the drawing area is
// the screen, grown where this title or its drop-down runs past it.
struct panel {
    const pull_node* title;  // null when the menu has none
    int width, height;       // of the drawing area, the guides' room included
};

panel panel_for(const pull_node* root, const pull_node* title)
{
    if (!title)
        return {nullptr, screen_width + guide_width, screen_height + guide_width};
    placed t = title_place(root, title);
    extent reach = drop_down_extent(t);
    int right = std::max({screen_width, t.x + title->w, reach.right});
    int bottom = std::max(screen_height, reach.bottom);
    return {title, right + guide_width, bottom + guide_width};
}

void draw_panel(svg_writer& svg, const pull_node* root, const panel& p, int left, int top)
{
    const std::string width = std::to_string(p.width);
    svg.line("<g transform=\"translate(" + std::to_string(left) + " " + std::to_string(top) + ")\">");
    // The caption is cut at the panel's edge; a hover shows it whole.
    std::string text = caption(root, p.title);
    svg.line("<svg width=\"" + width + "\" height=\"" + std::to_string(caption_height) + "\">");
    svg.open_entry(text);
    svg.line("<text y=\"" + std::to_string(caption_baseline) + "\" font-family=\"sans-serif\">" + text + "</text>");
    svg.close_entry();
    svg.line("</svg>");
    // The drawing area clips what it holds: the bar stops at its edge, and
    // the title cells, one pixel above the screen at y -1, stop at the
    // bar's top edge.
    svg.line("<svg y=\"" + std::to_string(caption_height) + "\" width=\"" + width + "\" height=\"" +
             std::to_string(p.height) + "\">");
    svg.rect(0, 0, screen_width, screen_height, screen_colour);
    svg.line("<use href=\"#" + std::string(bar_id) + "\"/>");
    if (p.title) {
        placed t = title_place(root, p.title);
        draw_title(svg, t, open_title_colour);
        draw_drop_down(svg, t);
    }
    // The screen's right and bottom edges: lines one pixel wide, just
    // outside it.
    const std::string guide = "\" stroke=\"" + std::string(guide_colour) + "\" stroke-dasharray=\"2 1\"/>";
    const std::string edge_x = std::to_string(screen_width) + ".5";
    const std::string edge_y = std::to_string(screen_height) + ".5";
    svg.line("<line x1=\"" + edge_x + "\" x2=\"" + edge_x + "\" y2=\"" + std::to_string(p.height) + guide);
    svg.line("<line y1=\"" + edge_y + "\" x2=\"" + width + "\" y2=\"" + edge_y + guide);
    svg.line("</svg>");
    svg.line("</g>");
}

// Where the panels stand: rows of up to three, each column as wide as its
// widest panel and each row as tall as its tallest.
struct grid {
    std::vector<int> lefts, tops;
    int width = 0, height = 0;
};

grid lay_out_grid(const std::vector<panel>& panels)
{
    std::size_t columns = std::min(panels.size(), panels_per_row);
    std::size_t rows = (panels.size() + columns - 1) / columns;
    std::vector<int> column_width(columns, 0), row_height(rows, 0);
    for (std::size_t i = 0; i < panels.size(); ++i) {
        column_width[i % columns] = std::max(column_width[i % columns], panels[i].width);
        row_height[i / columns] = std::max(row_height[i / columns], caption_height + panels[i].height);
    }
    std::vector<int> column_left(columns), row_top(rows);
    int x = sheet_margin;
    for (std::size_t c = 0; c < columns; ++c) {
        column_left[c] = x;
        x += column_width[c] + panel_gap;
    }
    int y = sheet_margin;
    for (std::size_t r = 0; r < rows; ++r) {
        row_top[r] = y;
        y += row_height[r] + panel_gap;
    }
    grid g;
    for (std::size_t i = 0; i < panels.size(); ++i) {
        g.lefts.push_back(column_left[i % columns]);
        g.tops.push_back(row_top[i / columns]);
    }
    g.width = x - panel_gap + sheet_margin;
    g.height = y - panel_gap + sheet_margin;
    return g;
}

std::string scaled(int length)
{
    return std::to_string(std::lround(scale * length));
}

}  // namespace

std::string xml_text(const char* text)
{
    std::string out;
    for (const unsigned char* p = reinterpret_cast<const unsigned char*>(text); *p; ++p) {
        switch (*p) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '"': out += "&quot;"; break;
        default:
            if (*p < 32)
                append_utf8(out, low_glyphs[*p]);
            else if (*p >= 127)
                append_utf8(out, high_glyphs[*p - 127]);
            else
                out += static_cast<char>(*p);
        }
    }
    return out;
}

void write_preview(std::FILE* out, const built_menu& menu)
{
    const pull_node* root = menu.root();
    std::vector<panel> panels;
    for (const pull_node* title : titles_of(root))
        panels.push_back(panel_for(root, title));
    if (panels.empty())
        panels.push_back(panel_for(root, nullptr));
    grid g = lay_out_grid(panels);

    svg_writer svg(out);
    svg.line("<?xml version=\"1.0\" encoding=\"UTF-8\"?>");
    svg.line("<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" + scaled(g.width) + "\" height=\"" +
             scaled(g.height) + "\" viewBox=\"0 0 " + std::to_string(g.width) + " " + std::to_string(g.height) +
             "\" shape-rendering=\"crispEdges\">");
    svg.line("<g font-family=\"monospace\" font-size=\"7\" fill=\"" + std::string(text_colour) +
             "\" xml:space=\"preserve\">");
    define_bar(svg, root);
    svg.rect(0, 0, g.width, g.height, sheet_colour);
    for (std::size_t i = 0; i < panels.size(); ++i)
        draw_panel(svg, root, panels[i], g.lefts[i], g.tops[i]);
    svg.line("</g>");
    svg.line("</svg>");
}
