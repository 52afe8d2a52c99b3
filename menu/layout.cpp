// Every value is a 16-bit field computed in 16-bit arithmetic that wraps;
// an entry remembers when one of its values did.
#include "layout.h"

#include "menu.h"
#include "names.h"
#include "screen.h"

#include <cstring>
#include <string>

namespace {

// The host's menu library draws a frame's border one pixel outside its
// items on every side, and lets consecutive items share a pixel row: each
// is a row and one pixel high, at a pitch of one row.
const int frame_border = 1;
const int item_overlap = 1;
// Beside its text's cells an item's box has three pixels, the text one in
// from the left.
const int item_padding = 3;
// A title is its text and three cells wide; the titles start one cell in
// from the bar's left edge, and stand one pixel above its top.
const int title_padding_cells = 3;
const int bar_indent = cell_width;
const int title_raise = 1;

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

bool add_frame(menu_run& run, pull_node* item)
{
    pull_node* frame = run.tree().new_entry();
    if (!frame) {
        run.fail("Out of memory");
        return false;
    }
    const pull_node* widest = widest_item(item->children);
    long longest = widest ? static_cast<long>(std::strlen(widest->text)) : 0;
    long item_width = cell_width * longest + item_padding;
    set16(frame, frame->w, item_width + 2 * frame_border);
    set16(frame, frame->h, cell_height * chain_count(item->children) + item_overlap + 2 * frame_border);
    // The frame hangs under its title, its border just left of the title's.
    frame->x = -frame_border;
    frame->y = cell_height;
    // The reader set the bytes of its name aside as it read the title.
    frame->name = run.pool().pool_save_set_aside(frame_name(item->name).c_str());
    if (!frame->name) {
        run.fail_pool_full("Out of memory", item->line, item->column);
        return false;
    }
    frame->children = item->children;
    item->children = frame;
    long p = frame_border;
    for (pull_node* sub = frame->children; sub; sub = sub->next) {
        sub->x = frame_border;
        set16(sub, sub->y, p);
        set16(sub, sub->w, item_width);
        sub->h = cell_height + item_overlap;
        p += cell_height;
    }
    return true;
}

long title_width(const pull_node* title)
{
    return cell_width * (static_cast<long>(std::strlen(title->text)) + title_padding_cells);
}

}  // namespace

const pull_node* widest_item(const pull_node* first)
{
    const pull_node* widest = nullptr;
    std::size_t longest = 0;
    for (; first; first = first->next) {
        std::size_t len = std::strlen(first->text);
        if (!widest || len > longest) {
            widest = first;
            longest = len;
        }
    }
    return widest;
}

void add_frames(menu_run& run)
{
    for (pull_node* item = run.tree().head(); item; item = item->next)
        if (!add_frame(run, item))
            return;
}

void lay_out_bar(menu_run& run)
{
    long x = bar_indent;
    for (pull_node* item = run.tree().head(); item; item = item->next) {
        set16(item, item->x, x);
        item->y = -title_raise;
        set16(item, item->w, title_width(item));
        item->h = cell_height;
        // Summed in full, which wraps to the same 16 bits as the host's
        // sums and marks every title past the wrap, not only the first.
        x += title_width(item);
    }
    pull_node* root = run.tree().new_entry();
    if (!root) {
        run.fail("Out of memory");
        return;
    }
    root->name = root_name;
    root->w = screen_width;
    root->h = cell_height;
    run.tree().put_root_in_front(root);
}
