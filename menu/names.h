// Every rule of the generated identifiers: how the reader and the layout
// form them, and how they are settled before the tables are written.
#ifndef MENU_NAMES_H
#define MENU_NAMES_H

#include <string>

class menu_run;

// The bar's own entry, which the host hands to its menu library.  It is a
// constant, not stored in the pool.
extern const char root_name[];

// A title's name, from the first three bytes of its own text: "fil_pull".
std::string title_name(const char* text);
// An item's name, from its title's text and its own: "fil_ope_pull".
std::string item_name(const char* title_text, const char* text);
// The name of the drop-down frame under the entry called name: "rfil_pull".
std::string frame_name(const char* name);

// True when name is a usable generated identifier: [a-z][a-z0-9_]*_pull.
bool is_valid_pull_name(const char* name);
// The closest valid identifier to name (before any clash is resolved).
std::string sanitize_pull_name(const char* name);
// True when s may stand as a C identifier (for --prefix).
bool is_c_identifier(const std::string& s);

// Gives every entry of the tree a valid C identifier that no other entry
// shares, changing only the names that would not compile, then puts the
// run's prefix, if any, in front of them all.
void settle_names(menu_run& run);

#endif
