#include "checks.h"

#include "layout.h"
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

// The first item of a drop-down whose box runs past the screen's foot.
// The frame's border reaches a pixel below its last item, so where no
// item does by itself, the last one takes the border over.
const pull_node* first_past_foot(const placed& frame)
{
    const pull_node* last = nullptr;
    for (const pull_node* item = frame.entry->children; item; item = item->next) {
        placed at = below(frame, item);
        if (at.y + item->h > screen_height)
            return item;
        last = item;
    }
    return last;
}

// A finding held back until the checks reach its entry.
struct finding {
    const pull_node* at;
    warning kind;
    std::string text;
};

// Says each finding at the entry that causes it, the line and column where
// its text starts, and in the order of their places, so that build_menu
// finds them in order and moves none: a title's own first, then its
// items', each drop-down finding held back until its item's turn and said
// before the item's own.
class menu_checker {
public:
    menu_checker(const built_menu& menu, menu_run& run) : menu_(menu), run_(run) {}

    void check()
    {
        std::vector<const pull_node*> titles = titles_of(menu_.root());
        if (titles.empty())
            // Said of the whole outline, at its first line and column,
            // where editors and their error patterns look for a place.
            run_.warn(warning::empty_outline, "the outline has no titles, so the bar is empty", 1, 1);
        for (const pull_node* title : titles)
            check_title(title_place(menu_.root(), title), title == titles.front());
    }

private:
    void add(const pull_node* at, warning kind, std::string text)
    {
        run_.warn(kind, std::move(text), at->line, at->column);
    }

    // kind: what the entry is on the bar; an indented first line heads it.
    enum kind { first_title, title, item };

    void check_text(const pull_node* entry, kind what)
    {
        if (!*entry->text)
            add(entry, warning::empty_item,
                what == first_title ? "a blank line makes an empty first title"
                : what == item      ? "a blank line makes an empty item"
                                    : "an empty title");
        std::size_t shown = entry->shown.size();
        if (shown > c89_literal_limit)
            add(entry, warning::long_text,
                message({"text of ", std::to_string(shown), " bytes is longer than the ",
                         std::to_string(c89_literal_limit), " that every C89 compiler must accept"}));
        if (entry->wrapped)
            add(entry, warning::wrap,
                message({"a position or size of \"", entry->text, "\" does not fit in 16 bits and wraps"}));
    }

    void check_title(const placed& at, bool first)
    {
        const pull_node* title = at.entry;
        check_text(title, first ? first_title : kind::title);
        int end = at.x + title->w;
        if (!title->wrapped && end > screen_width)
            add(title, warning::bar_width,
                message({"title \"", title->text, "\" ends at x ", std::to_string(end), ", past the bar's ",
                         std::to_string(screen_width)}));
        std::vector<finding> held = drop_down_findings(at);
        auto next_held = held.begin();
        for (const pull_node* item = frame_of(title)->children; item; item = item->next) {
            for (; next_held != held.end() && next_held->at->line <= item->line; ++next_held)
                add(next_held->at, next_held->kind, std::move(next_held->text));
            check_text(item, kind::item);
        }
        for (; next_held != held.end(); ++next_held)
            add(next_held->at, next_held->kind, std::move(next_held->text));
    }

    // A drop-down's findings, each at the item that causes it, in line
    // order: its width comes from its widest item, and it runs past the
    // foot at the first item that does.
    static std::vector<finding> drop_down_findings(const placed& title)
    {
        std::vector<finding> found;
        const pull_node* frame = frame_of(title.entry);
        placed f = below(title, frame);
        extent reach = drop_down_extent(title);
        const char* text = title.entry->text;
        const pull_node* widest = widest_item(frame->children);
        // Only its width can wrap: the pool names far fewer items than a
        // height that wraps needs.  An empty frame never wraps.
        if (frame->wrapped)
            found.push_back({widest ? widest : title.entry, warning::wrap,
                             message({"drop-down of \"", text, "\" does not fit in 16 bits and wraps"})});
        if (reach.bottom > screen_height)
            found.push_back({first_past_foot(f), warning::drop_down_height,
                             message({"drop-down of \"", text, "\" ends at y ", std::to_string(reach.bottom),
                                      ", past the screen's ", std::to_string(screen_height)})});
        // An empty frame, five pixels wide, sticks out only under a title
        // that does itself, which is said already.
        if (reach.right > screen_width && widest)
            found.push_back({widest, warning::drop_down_width,
                             message({"drop-down of \"", text, "\" ends at x ", std::to_string(reach.right),
                                      ", past the screen's ", std::to_string(screen_width)})});
        std::stable_sort(found.begin(), found.end(),
                         [](const finding& a, const finding& b) { return a.at->line < b.at->line; });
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
