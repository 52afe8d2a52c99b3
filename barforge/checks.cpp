#include "checks.h"

#include "barforge.h"
#include "c_string.h"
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
        const pull_node* root = run_.menu_root;
        // Without a root, for want of memory, the titles head the tree.
        bool has_root = root && !root->text;
        int base_x = 0, base_y = 0;
        const pull_node* title = has_root ? root->children : root;
        bool first = true;
        for (; title; title = title->next, first = false)
            check_title(title, base_x, base_y, first);
        std::stable_sort(found_.begin(), found_.end(),
                         [](const finding& a, const finding& b) { return a.line < b.line; });
        return found_;
    }

private:
    void add(long line, std::string text) { found_.push_back({line, std::move(text)}); }

    // kind: what the entry is on the bar; an indented first line heads it.
    enum kind { first_title, title, item };

    void check_text(const pull_node* entry, kind what)
    {
        if (!*entry->text)
            add(entry->line, what == first_title ? "a blank line makes an empty first title"
                             : what == item      ? "a blank line makes an empty item"
                                                 : "an empty title");
        std::size_t shown = unescape_c_string(escape_c_string(entry->text)).size();
        if (shown > c89_literal_limit)
            add(entry->line, "text of " + std::to_string(shown) + " bytes is longer than the " +
                                 std::to_string(c89_literal_limit) + " that every C89 compiler must accept");
        if (entry->wrapped)
            add(entry->line, "a position or size of " + quoted(entry->text) + " does not fit in 16 bits and wraps");
    }

    void check_title(const pull_node* title, int base_x, int base_y, bool first)
    {
        check_text(title, first ? first_title : kind::title);
        int x = base_x + title->x;
        int y = base_y + title->y;
        if (!title->wrapped && x + title->w > screen_width)
            add(title->line, "title " + quoted(title->text) + " ends at x " + std::to_string(x + title->w) +
                                 ", past the bar's " + std::to_string(screen_width));
        const pull_node* frame = title->children && !title->children->text ? title->children : nullptr;
        const pull_node* items = frame ? frame->children : title->children;
        if (frame) {
            int right = x + frame->x + frame->w;
            int bottom = y + frame->y + frame->h;
            std::string of = "drop-down of " + quoted(title->text);
            if (frame->wrapped)
                add(title->line, of + " does not fit in 16 bits and wraps");
            if (bottom > screen_height)
                add(title->line, of + " ends at y " + std::to_string(bottom) + ", past the screen's " +
                                     std::to_string(screen_height));
            // An empty frame, five pixels wide, sticks out only under a
            // title that does itself, which is said already.
            if (right > screen_width && frame->children)
                add(title->line, of + " ends at x " + std::to_string(right) + ", past the screen's " +
                                     std::to_string(screen_width));
        }
        for (const pull_node* item = items; item; item = item->next)
            check_text(item, kind::item);
    }

    const menu_run& run_;
    std::vector<finding> found_;
};

}  // namespace

void check_menu(menu_run& run)
{
    for (finding& f : menu_checker(run).check())
        run.found.add(diagnostic::warning, std::move(f.text), run.outline_name, f.line);
}
