#include "preview.h"

#include "drawing.h"
#include "screen.h"
#include "xml_text.h"

#include <algorithm>
#include <cmath>

namespace {

// Every panel is the screen and the room past it, so a row of three fits a
// 1920-pixel-wide display, scroll bar and all, whatever the menu holds.
const double scale = 1.7;
const std::size_t panels_per_row = 3;
const int sheet_margin = 4;
const int panel_gap = 8;
const int panel_width = area_width;
// The caption, whose strip holds the bar's marker, the drawing area, and
// the strip below it for the drop-down's markers.
const int caption_height = marker_strip;
const int caption_baseline = marker_baseline;
const int panel_height = caption_height + area_height + marker_strip;
const int legend_top = 3;
const int legend_line = 9;
const int legend_baseline = 7;
// A legend line holds as many glyphs of the 7-pixel monospace font as
// the panel is wide.
const std::size_t legend_glyphs = 84;

const char sheet_colour[] = "#ffffff";

// Around the panels the sheet follows the reader's colour scheme; the
// host's screen keeps its colours.  Printed, the whole sheet takes one
// landscape page, so no panel is split across two.
const char sheet_style[] = R"(<style>
@media (prefers-color-scheme: dark) { .paper { fill: #1e1e1e; } .note { fill: #e8e8e8; } }
@media print { @page { size: landscape; margin: 8mm; } svg:root { width: 100vw; height: 100vh; } }
</style>)";

// One title with its drop-down open, or the bar alone when the menu has
// no titles; the entries its legend lists.
struct panel {
    const shown_title* title;
    std::vector<const shown_box*> legend;
};

std::string caption(const menu_picture& picture, const shown_title* t)
{
    std::string bar = "bar " + std::to_string(picture.bar_end) + " of " + std::to_string(screen_width) + " px";
    if (!t)
        return "no titles \u2014 " + xml_text(picture.bar.name) + " \u2014 " + bar;
    return xml_text(t->title.what) + " \u2014 " + xml_text(t->title.name) + " \u2014 " + bar + ", drop-down " +
           std::to_string(t->frame.w) + " \u00d7 " + std::to_string(t->frame.h);
}

std::vector<panel> panels_of(const menu_picture& picture)
{
    std::vector<panel> panels;
    for (const shown_title& t : picture.titles) {
        panel p{&t, {&t.title, &t.frame}};
        for (const shown_box& item : t.items)
            p.legend.push_back(&item);
        panels.push_back(p);
    }
    if (panels.empty())
        panels.push_back({nullptr, {}});
    // The bar is every panel's: the first one lists it.
    panels.front().legend.insert(panels.front().legend.begin(), &picture.bar);
    return panels;
}

int legend_height(const panel& p)
{
    return legend_top + legend_line * static_cast<int>(p.legend.size());
}

// A legend line: the name, the table's values and where the entry runs
// off the screen in columns, and the text, which may be long, last; a
// text that would run past the panel is cut short with an ellipsis (the
// hover holds it whole).
std::string legend_line_of(const shown_box& b, std::size_t name_width)
{
    std::string note = overflow_note(b);
    std::string values = table_values(b) + (note.empty() ? "" : "  " + note) + "  ";
    std::string head = xml_text(b.name) + std::string(name_width - b.name.size() + 2, ' ') + values;
    std::size_t used = name_width + 2 + glyph_count(values);
    std::size_t room = legend_glyphs - std::min(legend_glyphs, used);
    if (!is_blank(b) && b.what.size() > room)
        return head + xml_text(b.what.substr(0, room == 0 ? 0 : room - 1)) + "\u2026";
    return head + shown_name(b);
}

// Browsers keep a text's blanks only where the text itself says so.
void draw_legend(markup_writer& svg, const panel& p, int top)
{
    svg.line("<svg class=\"note\" y=\"" + std::to_string(top) + "\" width=\"" + std::to_string(panel_width) +
             "\" height=\"" + std::to_string(legend_height(p)) + "\">");
    std::size_t name_width = 0;
    for (const shown_box* b : p.legend)
        name_width = std::max(name_width, b->name.size());
    int y = legend_top + legend_baseline;
    for (const shown_box* b : p.legend) {
        bool off = b->wrapped || b->past_x() || b->past_y();
        svg.open_entry(hover_text(*b));
        svg.line("<text y=\"" + std::to_string(y) + "\" xml:space=\"preserve\"" +
                 (off ? std::string(" fill=\"") + overflow_colour + "\"" : "") + ">" + legend_line_of(*b, name_width) +
                 "</text>");
        svg.close_entry();
        y += legend_line;
    }
    svg.line("</svg>");
}

void draw_panel(markup_writer& svg, const menu_picture& picture, const panel& p, int left, int top)
{
    const std::string width = std::to_string(panel_width);
    svg.line("<g transform=\"translate(" + std::to_string(left) + " " + std::to_string(top) + ")\">");
    // The caption is cut short of the bar's marker; a hover shows it whole.
    std::string text = caption(picture, p.title);
    svg.line("<svg class=\"note\" width=\"" + std::to_string(panel_width - marker_room(bar_marker(picture))) +
             "\" height=\"" + std::to_string(caption_height) + "\">");
    svg.open_entry(text);
    svg.line("<text y=\"" + std::to_string(caption_baseline) + "\" font-family=\"sans-serif\">" + text + "</text>");
    svg.close_entry();
    svg.line("</svg>");
    draw_bar_marker(svg, picture, 0);
    // The drawing area clips what it holds at the room past the screen, and
    // the title cells, one pixel above the screen at y -1, at the bar's top
    // edge.
    svg.line("<svg y=\"" + std::to_string(caption_height) + "\" width=\"" + width + "\" height=\"" +
             std::to_string(area_height) + "\">");
    draw_screen(svg);
    draw_bar_picture(svg, picture, panel_width);
    if (p.title) {
        draw_title(svg, *p.title, open_title_colour);
        draw_drop_down(svg, *p.title);
    }
    draw_guides(svg, panel_width, area_height);
    svg.line("</svg>");
    if (p.title)
        draw_drop_down_markers(svg, *p.title, caption_height + area_height);
    draw_legend(svg, p, panel_height);
    svg.line("</g>");
}

// Where the panels stand: rows of up to three, each row as tall as its
// longest legend needs.
struct grid {
    std::vector<int> lefts, tops;
    int width = 0, height = 0;
};

grid lay_out_grid(const std::vector<panel>& panels)
{
    grid g;
    std::size_t columns = std::min(panels.size(), panels_per_row);
    int top = sheet_margin;
    for (std::size_t row = 0; row * columns < panels.size(); ++row) {
        int tallest = 0;
        for (std::size_t c = 0; c < columns && row * columns + c < panels.size(); ++c) {
            g.lefts.push_back(sheet_margin + static_cast<int>(c) * (panel_width + panel_gap));
            g.tops.push_back(top);
            tallest = std::max(tallest, legend_height(panels[row * columns + c]));
        }
        top += panel_height + tallest + panel_gap;
    }
    g.width = 2 * sheet_margin + static_cast<int>(columns) * (panel_width + panel_gap) - panel_gap;
    g.height = top - panel_gap + sheet_margin;
    return g;
}

std::string scaled(int length)
{
    return std::to_string(std::lround(scale * length));
}

}  // namespace

void write_sheet(std::FILE* out, const menu_picture& picture)
{
    std::vector<panel> panels = panels_of(picture);
    grid g = lay_out_grid(panels);

    markup_writer svg(out);
    svg.line("<?xml version=\"1.0\" encoding=\"UTF-8\"?>");
    svg.line("<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" + scaled(g.width) + "\" height=\"" +
             scaled(g.height) + "\" viewBox=\"0 0 " + std::to_string(g.width) + " " + std::to_string(g.height) +
             "\" shape-rendering=\"crispEdges\">");
    svg.line(sheet_style);
    svg.line("<g font-family=\"monospace\" font-size=\"7\" fill=\"" + std::string(text_colour) +
             "\" xml:space=\"preserve\">");
    svg.line("<rect class=\"paper\" width=\"" + std::to_string(g.width) + "\" height=\"" + std::to_string(g.height) +
             "\" fill=\"" + sheet_colour + "\"/>");
    for (std::size_t i = 0; i < panels.size(); ++i)
        draw_panel(svg, picture, panels[i], g.lefts[i], g.tops[i]);
    svg.line("</g>");
    svg.line("</svg>");
}
