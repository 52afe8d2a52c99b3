// Where the entries of a laid-out tree stand on the host's screen.  The
// tree holds each position relative to the entry above; these add them up,
// for the checks and for the preview alike.
#ifndef BARFORGE_PLACES_H
#define BARFORGE_PLACES_H

#include "barforge.h"

#include <vector>

// An entry at its place on the screen.
struct placed {
    const pull_node* entry;
    int x, y;
};

inline placed below(const placed& parent, const pull_node* child)
{
    return {child, parent.x + child->x, parent.y + child->y};
}

// The root entry heads the tree, unless there was no memory for it: then
// the tree starts at the first title.
inline bool is_root_entry(const pull_node* entry)
{
    return entry && !entry->text;
}

// The frame under a title, or null when the layout could not add one.
inline const pull_node* frame_of(const pull_node* title)
{
    const pull_node* child = title->children;
    return child && !child->text ? child : nullptr;
}

inline std::vector<const pull_node*> titles_of(const pull_node* root)
{
    const pull_node* first = is_root_entry(root) ? root->children : root;
    std::vector<const pull_node*> titles;
    for (; first; first = first->next)
        titles.push_back(first);
    return titles;
}

inline placed root_place(const pull_node* root)
{
    return {is_root_entry(root) ? root : nullptr, 0, 0};
}

inline placed title_place(const pull_node* root, const pull_node* title)
{
    placed base = root_place(root);
    return base.entry ? below(base, title) : placed{title, title->x, title->y};
}

// How far right and down a title's drop-down reaches on the screen (the
// title's own cell where it has no frame).
struct extent {
    int right, bottom;
};

inline extent drop_down_extent(const placed& title)
{
    const pull_node* frame = frame_of(title.entry);
    if (!frame)
        return {title.x + title.entry->w, title.y + title.entry->h};
    placed f = below(title, frame);
    return {f.x + frame->w, f.y + frame->h};
}

#endif
