// The menu layout: a drop-down frame under every top-level item, the items
// side by side along the bar, and the root entry in front.
#ifndef MENU_LAYOUT_H
#define MENU_LAYOUT_H

class menu_run;
struct pull_node;

// Puts a frame under each top-level item, stopping at the first that
// cannot get one.
void add_frames(menu_run& run);
// Places the titles along the bar and puts the root in front of them as
// the new head of the tree, when there is memory for it.
void lay_out_bar(menu_run& run);
// The first of the items from first on with the longest text: the one that
// sets their drop-down's width.  Null for no items.
const pull_node* widest_item(const pull_node* first);

#endif
