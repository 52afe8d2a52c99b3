// The outline reader: one entry per item line, linked into a two-level
// tree under the run's tree head, with texts and identifiers in its pool.
#ifndef BARFORGE_READER_H
#define BARFORGE_READER_H

#include <cstdio>

class menu_run;

// Reads outline_file to its end or to the first failure, which the run's
// diagnostics tell.
void read_outline(menu_run& run, std::FILE* outline_file);

#endif
