// The C table emitter: the generated file's preamble, then every entry as
// one struct pull definition, each after the entries that it names, the
// root last.
#ifndef BARFORGE_EMITTER_H
#define BARFORGE_EMITTER_H

#include <cstdint>
#include <string>

namespace dos_text {
class writer;
}
struct menu_run;

// Writes the whole generated file for the run's settled tree.
void emit_tables(const menu_run& run, dos_text::writer& out);

// One coordinate as remainder plus whole cells: "5+4*CH_WIDTH, " for a
// horizontal 29, "3+2*CH_HEIGHT, " for a vertical 19.
void append_xw(std::string& line, std::int16_t v);
void append_yh(std::string& line, std::int16_t v);

#endif
