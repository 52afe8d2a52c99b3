// barforge: turns a menu outline into statically initialised struct pull
// tables for the host's pull-down menu library.
//
// A run owns everything it builds: the string pool, the entries of the
// menu tree and what its phases found.  Each phase takes the run by
// reference and returns whether it finished its work.
#ifndef BARFORGE_H
#define BARFORGE_H

#include "diagnostics.h"

#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <string>

// One entry of the menu: top-level item, sub-item, drop-down frame or root.
struct pull_node {
    pull_node* next = nullptr;
    std::int16_t x = 0;
    std::int16_t y = 0;
    std::int16_t w = 0;
    std::int16_t h = 0;
    pull_node* children = nullptr;
    const char* text = nullptr;  // null for frames and the root
    const char* name = nullptr;  // the C identifier written for the entry
    std::int16_t indented = 0;
    long line = 0;         // the outline line of an item; 0 for frames and the root
    bool wrapped = false;  // a position or size did not fit in 16 bits
};

// The fixed arena for item texts and identifiers.  Its last byte is never
// used, so at most pool_size - 1 bytes are ever stored.
constexpr std::size_t pool_size = 8192;

struct menu_run {
    explicit menu_run(std::string outline = "-") : outline_name(std::move(outline)) {}
    menu_run(const menu_run&) = delete;
    menu_run& operator=(const menu_run&) = delete;

    // Copies s with its terminator into the pool and returns the copy, or
    // returns null and changes nothing when it does not fit.
    char* pool_save(const char* s);
    // How many bytes, terminator included, may still be stored.
    std::size_t pool_free() const;
    std::size_t pool_used() const { return static_cast<std::size_t>(pool_next - string_pool.get()); }

    // A new zero-filled entry, or null when memory is exhausted.  Entries
    // live as long as the run.
    pull_node* new_pull_node();
    // Keeps a string as long as the run without touching the pool, whose
    // accounting must not depend on how names are repaired.
    const char* save_outside_pool(const std::string& s);

    // A phase gave up: the tool's own console line, and, when the pool ran
    // out, where in the outline.
    void report_failure(const char* message);
    void report_pool_full(const char* message, long line);

    std::string outline_name;  // as typed, for diagnostics
    std::string prefix;        // put before every generated identifier, with "_"
    std::unique_ptr<char[]> string_pool{new char[pool_size]()};
    char* pool_next = string_pool.get();
    // The head of the tree: the first top-level item while reading, the
    // root entry once the layout has put it in front.
    pull_node* menu_root = nullptr;
    diagnostics found;
    bool failed = false;

private:
    // Deques keep the addresses stable as they grow.
    std::deque<pull_node> entries_;
    std::deque<std::string> names_outside_pool_;
};

#endif
