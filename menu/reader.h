// The outline reader: one entry per item line, linked into a two-level
// tree under the run's tree head, with texts and identifiers in its pool.
#ifndef BARFORGE_READER_H
#define BARFORGE_READER_H

#include "charset.h"

#include <cstdio>
#include <string_view>

class menu_run;

// The 1-based column, in characters, of what follows the bytes before of
// a line (after its byte order mark, on the first): in UTF-8 a character
// is a whole sequence, in code page 437 a byte.
long character_column(std::string_view before, input_charset charset);

// Reads outline_file to its end or to the first failure, which the run's
// diagnostics tell, in the run's charset, or as UTF-8 after a byte order
// mark.
void read_outline(menu_run& run, std::FILE* outline_file);

#endif
