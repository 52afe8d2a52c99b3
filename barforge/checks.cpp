/*
 * Walks a laid-out menu title by title and turns what would go wrong on the host into warnings.
 * For a title it tests the text and right edge, then the reach of its drop-down, then the texts of
 * the items below. Findings gather in the checker with their outline lines and reach the run's
 * diagnostics only once sorted. The layout must come first, since the checks read its positions
 * and wrap marks.
 */
#include "checks.h"

#include "barforge.h"
#include "c_string.h"
#include "places.h"
#include "screen.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace {

std::string quoted(const char* text)
{
    return std::string("\"") + text + "\"";
}

struct finding {
    long line;
    std::string text;
};

class menu_checker {
public:
    explicit menu_checker(const menu_run& run) : run_(run) {}

    std::vector<finding> check()
    {
        bool first = true;
        for (const pull_node* title : titles_of(run_.menu_root)) {
            check_title(title_place(run_.menu_root, title), first);
            first = false;
        }
        // Stable, so findings on the same line stay in the order the checks made them.
        std::stable_sort(found_.begin(), found_.end(),
                         [](const finding& a, const finding& b) { return a.line < b.line; });
        return found_;
    }

private:
    void add(long line, std::string text) { found_.push_back({line, std::move(text)}); }

    // kind: what the entry is on the bar; an indented first line heads it.
    enum kind { first_title, title, item };

    // The entry must be a title or an item: frames and the root have null text, which the first
    // test would dereference.
    void check_text(const pull_node* entry, kind what)
    {
        if (!*entry->text)
            add(entry->line, what == first_title ? "a blank line makes an empty first title"
                             : what == item      ? "a blank line makes an empty item"
                                                 : "an empty title");
        std::size_t shown = literal_bytes(entry->text).size();
        if (shown > c89_literal_limit)
            add(entry->line, "text of " + std::to_string(shown) + " bytes is longer than the " +
                                 std::to_string(c89_literal_limit) + " that every C89 compiler must accept");
        if (entry->wrapped)
            add(entry->line, "a position or size of " + quoted(entry->text) + " does not fit in 16 bits and wraps");
    }

    void check_title(const placed& at, bool first)
    {
        const pull_node* title = at.entry;
        // The local variable title hides the enumerator, hence kind::title.
        check_text(title, first ? first_title : kind::title);
        // Added as int, so 32000 + 1000 gives 33000 and not a wrapped value. A wrapped title is
        // left out of the test below, because its stored numbers mislead: an x of 65600 is kept as
        // 64.
        int end = at.x + title->w;
        if (!title->wrapped && end > screen_width)
            add(title->line, "title " + quoted(title->text) + " ends at x " + std::to_string(end) +
                                 ", past the bar's " + std::to_string(screen_width));
        const pull_node* frame = frame_of(title);
        if (frame) {
            extent reach = drop_down_extent(at);
            std::string of = "drop-down of " + quoted(title->text);
            if (frame->wrapped)
                add(title->line, of + " does not fit in 16 bits and wraps");
            if (reach.bottom > screen_height)
                add(title->line, of + " ends at y " + std::to_string(reach.bottom) + ", past the screen's " +
                                     std::to_string(screen_height));
            // An empty frame, five pixels wide, sticks out only under a
            // title that does itself, which is said already.
            if (reach.right > screen_width && frame->children)
                add(title->line, of + " ends at x " + std::to_string(reach.right) + ", past the screen's " +
                                     std::to_string(screen_width));
        }
        // Without a frame, for want of pool, the items hang from the title.
        for (const pull_node* item = frame ? frame->children : title->children; item; item = item->next)
            check_text(item, kind::item);
    }

    const menu_run& run_;
    std::vector<finding> found_;
};

}  // namespace

void check_menu(menu_run& run)
{
    // check returns its vector by value, which the loop keeps alive after the temporary checker is
    // gone; a reference into the checker would dangle.
    for (finding& f : menu_checker(run).check())
        run.found.add(diagnostic::warning, std::move(f.text), run.outline_name, f.line);
}
