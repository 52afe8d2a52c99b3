// The menu layout: a drop-down frame under every top-level item, the items
// side by side along a 320-pixel bar, and the root entry in front.
#include "barforge.h"

#include <cstring>
#include <string>

namespace {

// Positions and sizes are 16-bit and wrap as two's complement.
std::int16_t wrap16(long v)
{
    return static_cast<std::int16_t>(static_cast<std::uint16_t>(static_cast<unsigned long>(v) & 0xFFFFu));
}

}  // namespace

std::int16_t chain_count(const pull_node* first)
{
    long n = 0;
    for (; first; first = first->next)
        ++n;
    return wrap16(n);
}

std::int16_t chain_longest(const pull_node* first)
{
    std::size_t longest = 0;
    for (; first; first = first->next) {
        std::size_t len = std::strlen(first->text);
        if (len > longest)
            longest = len;
    }
    return wrap16(static_cast<long>(longest));
}

int add_frame(pull_node* item)
{
    pull_node* frame = new_pull_node();
    if (!frame) {
        report_failure("Out of memory");
        return 0;
    }
    std::int16_t longest = chain_longest(item->children);
    frame->w = wrap16(cell_width * longest + 5);
    frame->h = wrap16(cell_height * chain_count(item->children) + 3);
    frame->x = -1;
    frame->y = cell_height;
    frame->name = pool_save((std::string("r") + item->name).c_str());
    if (!frame->name) {
        report_failure("Out of memory");
        return 0;
    }
    frame->children = item->children;
    item->children = frame;
    long p = 1;
    for (pull_node* sub = frame->children; sub; sub = sub->next) {
        sub->x = 1;
        sub->y = wrap16(p);
        sub->w = wrap16(cell_width * longest + 3);
        sub->h = cell_height + 1;
        p += cell_height;
    }
    return 1;
}

void add_frames()
{
    for (pull_node* item = menu_root; item; item = item->next)
        if (!add_frame(item))
            return;
}

int lay_out_bar()
{
    long x = cell_width;
    for (pull_node* item = menu_root; item; item = item->next) {
        std::int16_t width = wrap16(cell_width * (static_cast<long>(std::strlen(item->text)) + 3));
        item->x = wrap16(x);
        item->y = -1;
        item->w = width;
        item->h = cell_height;
        x = wrap16(x + width);
    }
    pull_node* root = new_pull_node();
    if (!root) {
        report_failure("Out of memory");
        return 0;
    }
    root->name = "root_pull";
    root->w = screen_width;
    root->h = cell_height;
    root->children = menu_root;
    menu_root = root;
    return 1;
}
