// The outline reader: one entry per item line, linked into a two-level
// tree under menu_root, with texts and identifiers in the string pool.
#include "barforge.h"

#include "../common/dos_text.h"

#include <cstring>
#include <string>

namespace {

dos_text::reader* outline = nullptr;
pull_node* cur_top = nullptr;
pull_node* cur_sub = nullptr;

// The line just read: its trimmed text, kept only as far as the pool could
// still take it, and whether its first byte was white space.
std::string outline_buf;
bool line_too_long = false;
bool line_indented = false;

bool is_white(int c)
{
    return (c >= 9 && c <= 13) || c == ' ';
}

// Passes over the rest of the current line, its line feed included.
void skip_line()
{
    while (outline->ensure(1)) {
        const char* p = outline->data();
        std::size_t n = outline->available();
        if (const void* lf = std::memchr(p, '\n', n)) {
            outline->consume(static_cast<std::size_t>(static_cast<const char*>(lf) - p) + 1);
            return;
        }
        outline->consume(n);
    }
}

// Reads the rest of a line whose first byte was first into outline_buf:
// leading white space skipped, trailing white space cut, the text ended
// by a NUL.  Memory stays bounded: bytes past what the pool can hold are
// not kept, only whether any of them would have stayed after trimming.
void take_line(int first)
{
    const std::size_t limit = pool_free();
    outline_buf.clear();
    line_too_long = false;
    line_indented = is_white(first);
    std::size_t kept = 0;  // length of outline_buf without trailing white space
    for (int c = first; c != '\n'; c = outline->get()) {
        if (c < 0)
            break;
        if (c == 0) {
            skip_line();
            break;
        }
        if (is_white(c)) {
            if (kept != 0 && outline_buf.size() < limit)
                outline_buf.push_back(static_cast<char>(c));
            continue;
        }
        if (outline_buf.size() >= limit) {
            line_too_long = true;
            skip_line();
            break;
        }
        outline_buf.push_back(static_cast<char>(c));
        kept = outline_buf.size();
    }
    outline_buf.resize(kept);
}

// Fetches the next line that is not a comment; false at the end of the
// input or on a read error, which loses the line it happened in.
bool next_line()
{
    for (;;) {
        int first = outline->get();
        if (first < 0)
            return false;
        if (first == '#') {
            skip_line();
            continue;
        }
        take_line(first);
        return !outline->failed();
    }
}

pull_node* read_item()
{
    if (!next_line())
        return nullptr;
    pull_node* item = new_pull_node();
    if (!item) {
        report_failure("Out of memory");
        return nullptr;
    }
    item->indented = line_indented ? 1 : 0;
    item->text = line_too_long ? nullptr : pool_save(outline_buf.c_str());
    if (!item->text) {
        report_failure("Too many strings");
        return nullptr;
    }
    return item;
}

// The first three bytes of a text, or all of it when shorter.
std::string prefix_of(const pull_node* item)
{
    return std::string(item->text, strnlen(item->text, 3));
}

void lower_name(char* name)
{
    for (; *name; ++name)
        if (*name >= 'A' && *name <= 'Z')
            *name = static_cast<char>(*name + 32);
}

char* save_name(const std::string& name)
{
    char* stored = pool_save(name.c_str());
    if (stored)
        lower_name(stored);
    return stored;
}

// A top-level item is named from its own text.  So is an indented first
// item, which becomes the first top-level item.
char* top_name(const pull_node* item)
{
    return save_name(prefix_of(item) + "_pull");
}

char* sub_name(const pull_node* top, const pull_node* item)
{
    return save_name(prefix_of(top) + "_" + prefix_of(item) + "_pull");
}

// Puts item into the tree by the first linking rule that holds.
void link_item(pull_node* item)
{
    if (!menu_root) {
        menu_root = cur_top = item;
    } else if (!item->indented) {
        cur_top->next = item;
        cur_top = item;
        cur_sub = nullptr;
    } else if (!cur_sub) {
        cur_top->children = cur_sub = item;
    } else {
        cur_sub->next = item;
        cur_sub = item;
    }
}

}  // namespace

void read_outline(std::FILE* outline_file, const char* outline_name)
{
    dos_text::reader in(outline_file);
    outline = &in;
    cur_top = cur_sub = nullptr;
    while (pull_node* item = read_item()) {
        // Named before it is linked, so that a name that does not fit
        // leaves the tree exactly as it was.
        bool heads_bar = !menu_root || !item->indented;
        item->name = heads_bar ? top_name(item) : sub_name(cur_top, item);
        if (!item->name) {
            report_failure("Out of memory");
            break;
        }
        link_item(item);
    }
    if (in.failed())
        report_failure((std::string("Couldn't read ") + outline_name + ", sorry.").c_str());
    outline = nullptr;
    outline_buf.clear();
    outline_buf.shrink_to_fit();
}
