// The menu model: a menu outline as a run builds it, from which barforge
// writes the host's struct pull tables and barview draws the menu.
//
// A run owns everything it builds: the string pool, the entries of the
// menu tree and what its phases found.  Each phase takes the run by
// reference and says what went wrong through the run's diagnostics alone;
// their error count decides whether the run failed.
#ifndef MENU_MENU_H
#define MENU_MENU_H

#include "charset.h"
#include "diagnostics.h"
#include "warnings.h"

#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <string_view>
#include <utility>

// One entry of the menu: top-level item, sub-item, drop-down frame or root.
struct pull_node {
    pull_node* next = nullptr;
    std::int16_t x = 0;
    std::int16_t y = 0;
    std::int16_t w = 0;
    std::int16_t h = 0;
    pull_node* children = nullptr;
    const char* text = nullptr;  // as the author typed it; null for frames and the root
    // The bytes that the text's C literal holds: what the host shows, up to
    // a NUL that an escape may put there.  Empty for frames and the root.
    std::string_view shown;
    const char* name = nullptr;  // the C identifier written for the entry
    bool indented = false;  // the line began with white space: an item, not a title
    bool wrapped = false;   // a position or size did not fit in 16 bits
    long line = 0;          // the outline line of an item; 0 for frames and the root
    long column = 0;        // the column its text starts at on that line, from 1
};

// The fixed arena for item texts and identifiers.
class string_pool {
public:
    // 8192 bytes, of which the last is never used: the generator this one
    // replaces stored at most 8191, so an outline that fitted there fits
    // here.
    static constexpr std::size_t size = 8192;

    // Copies s with its terminator into the pool and returns the copy, or
    // returns null and changes nothing when it does not fit.
    char* pool_save(const char* s);
    // Keeps bytes free for a string that a later phase saves, so that an
    // outline that needs more than the pool holds runs out at the line that
    // asks for them; false, keeping nothing, when they do not fit.
    bool set_aside(std::size_t bytes);
    // pool_save for a string whose bytes were set aside.
    char* pool_save_set_aside(const char* s);
    // How many bytes, terminators included, are stored, and how many may
    // still be, beside those set aside.
    std::size_t used() const { return static_cast<std::size_t>(next_ - bytes_.get()); }
    std::size_t free() const { return size - 1 - used() - set_aside_; }

private:
    std::unique_ptr<char[]> bytes_{new char[size]()};
    char* next_ = bytes_.get();
    std::size_t set_aside_ = 0;
};

// The entries of the menu and the head of their tree.
class menu_tree {
public:
    // A new zero-filled entry, or null when memory is exhausted.  Entries
    // keep their addresses as long as the tree.
    pull_node* new_entry();
    // The first top-level item while the outline is read; the root entry
    // once the layout has put it in front.
    pull_node* head() const { return head_; }
    void start_with(pull_node* first_title) { head_ = first_title; }
    // Makes root the head, with the former head as its children.
    void put_root_in_front(pull_node* root);
    // Keeps a string as long as the tree without touching the pool, whose
    // accounting must not depend on how names are repaired, nor on the
    // bytes that the texts show.
    const std::string& keep_outside_pool(std::string s);

private:
    std::deque<pull_node> entries_;  // a deque keeps addresses stable as it grows
    std::deque<std::string> kept_outside_pool_;
    pull_node* head_ = nullptr;
};

class menu_run {
public:
    explicit menu_run(std::string outline = "-", std::string prefix = {}, warning_policy warnings = {},
                      input_charset charset = input_charset::cp437)
        : outline_name_(std::move(outline)), prefix_(std::move(prefix)), warnings_(warnings), charset_(charset)
    {
    }
    menu_run(const menu_run&) = delete;
    menu_run& operator=(const menu_run&) = delete;

    string_pool& pool() { return pool_; }
    const string_pool& pool() const { return pool_; }
    menu_tree& tree() { return tree_; }
    const menu_tree& tree() const { return tree_; }
    const diagnostics& found() const { return found_; }
    // For the steps around the build (opening and committing the files),
    // which say their failures there too.
    diagnostics& found() { return found_; }
    const std::string& outline_name() const { return outline_name_; }
    // Put before every generated identifier, with "_"; empty for none.
    const std::string& prefix() const { return prefix_; }
    // How the command line asked the outline to be read (a byte order
    // mark may still say UTF-8).
    input_charset charset() const { return charset_; }

    // A phase gave up: the tool's own console line, about the outline (at
    // line and column, when not 0).
    void fail(const char* message, long line = 0, long column = 0);
    // A phase gave up because the pool is full: its console line, and, the
    // first time, where in the outline the pool filled.
    void fail_pool_full(const char* message, long line, long column);
    // A warning at an outline line and column, as the command line asked
    // it to be treated.
    void warn(warning w, std::string text, long line, long column);
    // An error in the outline at line and column: the run fails, and its
    // phases go on, so that every error is said.
    void error_at(std::string text, long line, long column);
    // The same, after which the outline cannot be read at all: the run
    // gives up.
    void give_up_at(std::string text, long line, long column);
    // Whether the run fails: a phase gave up, or a warning was made an
    // error.
    bool failed() const { return found_.error_count() > 0; }
    // Whether a phase gave up, which leaves the tree unfinished.
    bool gave_up() const;

private:
    std::string outline_name_;  // as typed, for diagnostics
    std::string prefix_;
    warning_policy warnings_;
    input_charset charset_;
    string_pool pool_;
    menu_tree tree_;
    diagnostics found_;
    bool pool_full_said_ = false;
    bool given_up_ = false;
};

// A menu that every phase has finished: the root entry heads it, and every
// title has its drop-down frame.  build_menu makes these; a test may wrap a
// tree of that shape that it made itself.
class built_menu {
public:
    built_menu(const pull_node& root, const diagnostics& found, std::string outline_name = {})
        : root_(&root), found_(&found), outline_name_(std::move(outline_name))
    {
    }
    const pull_node* root() const { return root_; }
    // The outline's file name as given, for a picture to say what it shows.
    const std::string& outline_name() const { return outline_name_; }
    // What the run said while building it, its warnings among them.
    const diagnostics& found() const { return *found_; }

private:
    const pull_node* root_;
    const diagnostics* found_;
    std::string outline_name_;
};

#endif
