// The entries of the tree, and the repaired names kept outside the pool.
#include "menu.h"

#include <new>

pull_node* menu_tree::new_entry()
{
    try {
        return &entries_.emplace_back();
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}

void menu_tree::put_root_in_front(pull_node* root)
{
    root->children = head_;
    head_ = root;
}

const std::string& menu_tree::keep_outside_pool(std::string s)
{
    return kept_outside_pool_.emplace_back(std::move(s));
}
