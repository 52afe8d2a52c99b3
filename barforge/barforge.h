// barforge: turns a menu outline into statically initialised struct pull
// tables for the host's pull-down menu library.
//
// The state of a run lives in the globals below; each phase reads and
// extends it in turn (read_outline, add_frames, lay_out_bar, repair_names,
// emit_tree).
#ifndef BARFORGE_H
#define BARFORGE_H

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

#include "screen.h"

namespace dos_text {
class writer;
}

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
};

// The head of the tree: the first top-level item while reading, the root
// entry once the layout has put it in front.
extern pull_node* menu_root;

// The fixed arena for item texts and identifiers.  Its last byte is never
// used, so at most pool_size - 1 bytes are ever stored.
constexpr std::size_t pool_size = 8192;
extern char string_pool[pool_size];
extern char* pool_next;

// Copies s with its terminator into the pool and returns the copy, or
// returns null and changes nothing when it does not fit.
char* pool_save(const char* s);
// How many bytes, terminator included, may still be stored.
std::size_t pool_free();

// A new zero-filled entry, or null when memory is exhausted.  Entries are
// never freed before the run is reset.
pull_node* new_pull_node();

// Keeps a string for the rest of the run without touching the pool, whose
// accounting must not depend on how names are repaired.
const char* save_outside_pool(const std::string& s);

// Writes one console line and marks the run as failed.
void report_failure(const char* message);
// True once any phase has reported a failure.
bool run_failed();

// The run's files.  The opens write the tools' messages when they fail
// (with no line end, as users' scripts expect); the close checks the
// flush and the close, and with written false or either failing, reports
// "Couldn't write NAME, sorry." as a failure of the run.
std::FILE* open_input_file(const char* name);
std::FILE* open_output_file(const char* name);
void close_output_file(std::FILE* file, bool written, const char* name);

// Starts a run afresh: empty pool, empty tree, no failure.
void reset_run();

// The outline reader: reads the whole outline into the tree.  outline_name
// names the input in the read-failure message.
void read_outline(std::FILE* outline_file, const char* outline_name);

// The layout: frames under every top-level item, then the bar and root.
void add_frames();
int add_frame(pull_node* item);
int lay_out_bar();
std::int16_t chain_count(const pull_node* first);
std::int16_t chain_longest(const pull_node* first);

// Gives every entry a valid C identifier that no other entry shares,
// changing only the names that would not compile.
void repair_names(pull_node* root);

// The C table emitter.  The generated file is the preamble, then the
// tables that layout_and_emit writes: frames, bar and names settled first.
void write_preamble(dos_text::writer& out);
void layout_and_emit(dos_text::writer& out);
void emit_tree(dos_text::writer& out, const pull_node* entry, std::int16_t depth);
void emit_pull(dos_text::writer& out, const pull_node* entry, std::int16_t depth);
void put_xw(dos_text::writer& out, std::int16_t v);
void put_yh(dos_text::writer& out, std::int16_t v);

// True when name is a usable generated identifier: [a-z][a-z0-9_]*_pull.
bool is_valid_pull_name(const char* name);
// The closest valid identifier to name (before any clash is resolved).
std::string sanitize_pull_name(const char* name);

#endif
