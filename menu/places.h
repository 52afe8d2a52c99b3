// Where the entries of a laid-out tree stand on the host's screen.  The
// tree holds each position relative to the entry above; these add them up,
// for the checks and for the preview alike.
#ifndef MENU_PLACES_H
#define MENU_PLACES_H

#include "menu.h"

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

// The trees these take are built whole (build_menu): the root heads the
// bar, and every title has its frame.
inline const pull_node* frame_of(const pull_node* title)
{
    return title->children;
}

inline std::vector<const pull_node*> titles_of(const pull_node* root)
{
    std::vector<const pull_node*> titles;
    for (const pull_node* title = root->children; title; title = title->next)
        titles.push_back(title);
    return titles;
}

inline placed root_place(const pull_node* root)
{
    return {root, 0, 0};
}

inline placed title_place(const pull_node* root, const pull_node* title)
{
    return below(root_place(root), title);
}

// How far right and down a title's drop-down reaches on the screen.
struct extent {
    int right, bottom;
};

inline extent drop_down_extent(const placed& title)
{
    const pull_node* frame = frame_of(title.entry);
    placed f = below(title, frame);
    return {f.x + frame->w, f.y + frame->h};
}

#endif
