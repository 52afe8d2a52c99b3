// The outline reader: one entry per item line, linked into a two-level
// tree under the run's tree head, with texts and identifiers in its pool.
#ifndef MENU_READER_H
#define MENU_READER_H

#include "charset.h"

#include <cstdio>
#include <string_view>

class menu_run;

// How many characters, and so columns, bytes of a line hold: in UTF-8 a
// character is a whole sequence (a continuation byte adds none, so that a
// line may be counted in pieces cut anywhere), in code page 437 a byte.
long characters_in(std::string_view bytes, input_charset charset);

// Reads outline_file to its end or to the first failure, which the run's
// diagnostics tell, in the run's charset, or as UTF-8 after a byte order
// mark.
void read_outline(menu_run& run, std::FILE* outline_file);

#endif
