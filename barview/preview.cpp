#include "preview.h"

#include "screen.h"

#include <algorithm>
#include <cstring>

namespace {

const int scale = 3;
const int margin = 4;  // around each panel, for what pokes out of the screen
const int no_limit = 1 << 30;

const char screen_colour[] = "#0000aa";
const char bar_colour[] = "#aaaaaa";
const char open_title_colour[] = "#ffffff";
const char frame_colour[] = "#aaaaaa";
const char text_colour[] = "#000000";
const char overflow_colour[] = "#ff0000";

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

// An entry at its place on the screen: positions in the tree are relative
// to the parent entry, so they add up along the way down.
struct placed {
    const pull_node* entry;
    int x, y;
};

placed below(const placed& parent, const pull_node* child)
{
    return {child, parent.x + child->x, parent.y + child->y};
}

// The frame under a title, or null when the layout could not add one.
const pull_node* frame_of(const pull_node* title)
{
    const pull_node* child = title->children;
    return child && !child->text ? child : nullptr;
}

// The root entry heads the tree, unless there was no memory for it: then
// the tree starts at the first title.
bool is_root_entry(const pull_node* entry)
{
    return entry && !entry->text;
}

std::vector<const pull_node*> titles_of(const pull_node* root)
{
    const pull_node* first = is_root_entry(root) ? root->children : root;
    std::vector<const pull_node*> titles;
    for (; first; first = first->next)
        titles.push_back(first);
    return titles;
}

placed root_place(const pull_node* root)
{
    return {is_root_entry(root) ? root : nullptr, 0, 0};
}

placed title_place(const pull_node* root, const pull_node* title)
{
    placed base = root_place(root);
    return base.entry ? below(base, title) : placed{title, title->x, title->y};
}

// How far down and right a title's drop-down reaches.
struct extent {
    int right, bottom;
};

extent drop_down_extent(const placed& title)
{
    const pull_node* frame = frame_of(title.entry);
    if (!frame)
        return {title.x + title.entry->w, title.y + title.entry->h};
    placed f = below(title, frame);
    return {f.x + frame->w, f.y + frame->h};
}

class svg_writer {
public:
    explicit svg_writer(std::FILE* out) : out_(out) {}

    void line(const std::string& text)
    {
        std::fputs(text.c_str(), out_);
        std::fputc('\n', out_);
    }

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

    // A text in the 6 x 8 cell whose top left corner is at x, y.
    void text(int x, int y, const char* text)
    {
        std::size_t cells = std::strlen(text);
        if (cells == 0)
            return;
        line("<text x=\"" + std::to_string(x) + "\" y=\"" + std::to_string(y + 6) + "\" textLength=\"" +
             std::to_string(6 * cells) + "\" lengthAdjust=\"spacingAndGlyphs\">" + xml_text(text) + "</text>");
    }

private:
    std::FILE* out_;
};

void draw_panel(svg_writer& svg, const pull_node* root, const pull_node* open_title, int top)
{
    svg.line("<g transform=\"translate(" + std::to_string(margin) + " " + std::to_string(top + margin) + ")\">");
    svg.rect(0, 0, screen_width, screen_height, screen_colour);
    placed bar = root_place(root);
    if (bar.entry)
        svg.clipped_rect(0, 0, bar.entry->w, bar.entry->h, bar_colour, screen_width, no_limit);
    for (const pull_node* title : titles_of(root)) {
        placed t = title_place(root, title);
        const char* fill = title == open_title ? open_title_colour : bar_colour;
        svg.clipped_rect(t.x, t.y, title->w, title->h, fill, screen_width, no_limit);
        svg.text(t.x + 9, t.y, title->text);
    }
    const pull_node* frame = open_title ? frame_of(open_title) : nullptr;
    if (frame) {
        placed f = below(title_place(root, open_title), frame);
        svg.clipped_rect(f.x, f.y, frame->w, frame->h, frame_colour, screen_width, screen_height, text_colour);
        // Items overlap by a pixel: all boxes first, so no box hides a text.
        for (const pull_node* item = frame->children; item; item = item->next) {
            placed i = below(f, item);
            svg.clipped_rect(i.x, i.y, item->w, item->h, frame_colour, screen_width, screen_height);
        }
        for (const pull_node* item = frame->children; item; item = item->next) {
            placed i = below(f, item);
            svg.text(i.x + 1, i.y + 1, item->text);
        }
    }
    svg.line("</g>");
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

void write_preview(std::FILE* out, const pull_node* root)
{
    std::vector<const pull_node*> titles = titles_of(root);
    // Each panel is the screen, grown where the menu runs past it.
    int width = screen_width;
    std::vector<int> heights;
    for (const pull_node* title : titles) {
        placed t = title_place(root, title);
        width = std::max(width, t.x + title->w);
        extent reach = drop_down_extent(t);
        width = std::max(width, reach.right);
        heights.push_back(std::max(screen_height, reach.bottom) + 2 * margin);
    }
    if (titles.empty())
        heights.push_back(screen_height + 2 * margin);
    width += 2 * margin;
    int height = 0;
    for (int h : heights)
        height += h;

    svg_writer svg(out);
    svg.line("<?xml version=\"1.0\" encoding=\"UTF-8\"?>");
    svg.line("<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" + std::to_string(scale * width) + "\" height=\"" +
             std::to_string(scale * height) + "\" viewBox=\"0 0 " + std::to_string(width) + " " +
             std::to_string(height) + "\" shape-rendering=\"crispEdges\">");
    svg.line("<g font-family=\"monospace\" font-size=\"7\" fill=\"" + std::string(text_colour) +
             "\" xml:space=\"preserve\">");
    int top = 0;
    if (titles.empty())
        draw_panel(svg, root, nullptr, top);
    for (std::size_t i = 0; i < titles.size(); ++i) {
        draw_panel(svg, root, titles[i], top);
        top += heights[i];
    }
    svg.line("</g>");
    svg.line("</svg>");
}
