// The menu layout.  Every value is a 16-bit field computed in 16-bit
// arithmetic that wraps; an entry remembers when one of its values did.
#include "layout.h"

#include "barforge.h"
#include "names.h"
#include "screen.h"

#include <cstring>
#include <string>

namespace {

std::int16_t wrap16(long v)
{
    return static_cast<std::int16_t>(static_cast<std::uint16_t>(static_cast<unsigned long>(v) & 0xFFFFu));
}

// Stores v in field, marking the entry when it does not fit.
void set16(pull_node* entry, std::int16_t& field, long v)
{
    field = wrap16(v);
    if (field != v)
        entry->wrapped = true;
}

long chain_count(const pull_node* first)
{
    long n = 0;
    for (; first; first = first->next)
        ++n;
    return n;
}

long chain_longest(const pull_node* first)
{
    std::size_t longest = 0;
    for (; first; first = first->next) {
        std::size_t len = std::strlen(first->text);
        if (len > longest)
            longest = len;
    }
    return static_cast<long>(longest);
}

bool add_frame(menu_run& run, pull_node* item)
{
    pull_node* frame = run.new_pull_node();
    if (!frame) {
        run.report_failure("Out of memory");
        return false;
    }
    long longest = chain_longest(item->children);
    set16(frame, frame->w, cell_width * longest + 5);
    set16(frame, frame->h, cell_height * chain_count(item->children) + 3);
    frame->x = -1;
    frame->y = cell_height;
    frame->name = run.pool_save(frame_name(item->name).c_str());
    if (!frame->name) {
        run.report_pool_full("Out of memory", item->line);
        return false;
    }
    frame->children = item->children;
    item->children = frame;
    long p = 1;
    for (pull_node* sub = frame->children; sub; sub = sub->next) {
        sub->x = 1;
        set16(sub, sub->y, p);
        set16(sub, sub->w, cell_width * longest + 3);
        sub->h = cell_height + 1;
        p += cell_height;
    }
    return true;
}

}  // namespace

bool add_frames(menu_run& run)
{
    for (pull_node* item = run.menu_root; item; item = item->next)
        if (!add_frame(run, item))
            return false;
    return true;
}

bool lay_out_bar(menu_run& run)
{
    long x = cell_width;
    for (pull_node* item = run.menu_root; item; item = item->next) {
        set16(item, item->x, x);
        item->y = -1;
        set16(item, item->w, cell_width * (static_cast<long>(std::strlen(item->text)) + 3));
        item->h = cell_height;
        // Summed in full, which wraps to the same 16 bits as the host's
        // sums and marks every title past the wrap, not only the first.
        x += cell_width * (static_cast<long>(std::strlen(item->text)) + 3);
    }
    pull_node* root = run.new_pull_node();
    if (!root) {
        run.report_failure("Out of memory");
        return false;
    }
    root->name = root_name;
    root->w = screen_width;
    root->h = cell_height;
    root->children = run.menu_root;
    run.menu_root = root;
    return true;
}
