#include "checks.h"

#include "menu.h"
#include "places.h"
#include "screen.h"

#include <algorithm>
#include <cstring>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

namespace {

// The longest string literal that every C89 compiler must accept.
constexpr unsigned c89_literal_limit = 509;

// A message put together from its pieces in one string, sized once: an
// outline may raise a warning on every line.
std::string message(std::initializer_list<std::string_view> pieces)
{
    std::size_t length = 0;
    for (std::string_view piece : pieces)
        length += piece.size();
    std::string out(length, '\0');
    char* at = out.data();
    for (std::string_view piece : pieces) {
        std::memcpy(at, piece.data(), piece.size());
        at += piece.size();
    }
    return out;
}

struct finding {
    long line;
    warning kind;
    std::string text;
};

// The line of the first item of a drop-down whose box runs past the
// screen's right or bottom edge; the title's when none does by itself.
long line_of_first_past(const placed& frame, bool rightwards, long title_line)
{
    for (const pull_node* item = frame.entry->children; item; item = item->next) {
        placed at = below(frame, item);
        if (rightwards ? at.x + item->w > screen_width : at.y + item->h > screen_height)
            return item->line;
    }
    return title_line;
}

// Says each finding as it is made, in outline order: a title's own first,
// then its items', each drop-down finding held back until the outline
// reaches its line.  Later titles stand on later lines.
class menu_checker {
public:
    menu_checker(const built_menu& menu, menu_run& run) : menu_(menu), run_(run) {}

    void check()
    {
        std::vector<const pull_node*> titles = titles_of(menu_.root());
        if (titles.empty())
            // Said of the whole outline, at its first line, where editors
            // look for a place.
            add(1, warning::empty_outline, "the outline has no titles, so the bar is empty");
        for (const pull_node* title : titles)
            check_title(title_place(menu_.root(), title), title == titles.front());
    }

private:
    void add(long line, warning kind, std::string text) { run_.warn(kind, std::move(text), line); }

    // kind: what the entry is on the bar; an indented first line heads it.
    enum kind { first_title, title, item };

    void check_text(const pull_node* entry, kind what)
    {
        if (!*entry->text)
            add(entry->line, warning::empty_item,
                what == first_title ? "a blank line makes an empty first title"
                : what == item      ? "a blank line makes an empty item"
                                    : "an empty title");
        std::size_t shown = entry->shown.size();
        if (shown > c89_literal_limit)
            add(entry->line, warning::long_text,
                message({"text of ", std::to_string(shown), " bytes is longer than the ",
                         std::to_string(c89_literal_limit), " that every C89 compiler must accept"}));
        if (entry->wrapped)
            add(entry->line, warning::wrap,
                message({"a position or size of \"", entry->text, "\" does not fit in 16 bits and wraps"}));
    }

    void check_title(const placed& at, bool first)
    {
        const pull_node* title = at.entry;
        check_text(title, first ? first_title : kind::title);
        int end = at.x + title->w;
        if (!title->wrapped && end > screen_width)
            add(title->line, warning::bar_width,
                message({"title \"", title->text, "\" ends at x ", std::to_string(end), ", past the bar's ",
                         std::to_string(screen_width)}));
        std::vector<finding> held = drop_down_findings(at);
        auto next_held = held.begin();
        for (const pull_node* item = frame_of(title)->children; item; item = item->next) {
            for (; next_held != held.end() && next_held->line <= item->line; ++next_held)
                add(next_held->line, next_held->kind, std::move(next_held->text));
            check_text(item, kind::item);
        }
        for (; next_held != held.end(); ++next_held)
            add(next_held->line, next_held->kind, std::move(next_held->text));
    }

    // What is wrong with a title's drop-down, in line order.  A drop-down
    // past the screen is said at the first item that runs off.
    static std::vector<finding> drop_down_findings(const placed& title)
    {
        std::vector<finding> found;
        const pull_node* frame = frame_of(title.entry);
        placed f = below(title, frame);
        extent reach = drop_down_extent(title);
        const char* text = title.entry->text;
        long line = title.entry->line;
        if (frame->wrapped)
            found.push_back({line, warning::wrap, message({"drop-down of \"", text, "\" does not fit in 16 bits and wraps"})});
        if (reach.bottom > screen_height)
            found.push_back({line_of_first_past(f, false, line), warning::drop_down_height,
                             message({"drop-down of \"", text, "\" ends at y ", std::to_string(reach.bottom),
                                      ", past the screen's ", std::to_string(screen_height)})});
        // An empty frame, five pixels wide, sticks out only under a title
        // that does itself, which is said already.
        if (reach.right > screen_width && frame->children)
            found.push_back({line_of_first_past(f, true, line), warning::drop_down_width,
                             message({"drop-down of \"", text, "\" ends at x ", std::to_string(reach.right),
                                      ", past the screen's ", std::to_string(screen_width)})});
        std::stable_sort(found.begin(), found.end(), [](const finding& a, const finding& b) { return a.line < b.line; });
        return found;
    }

    const built_menu& menu_;
    menu_run& run_;
};

}  // namespace

void check_menu(const built_menu& menu, menu_run& run)
{
    menu_checker(menu, run).check();
}
