// What a laid-out menu would do wrong on the host: run off its screen,
// wrap a 16-bit value, hold a literal longer than C89 promises, or carry an
// empty entry from a blank line.  barforge and barview warn alike.
#ifndef BARFORGE_CHECKS_H
#define BARFORGE_CHECKS_H

struct menu_run;

// Adds one warning per finding to the run's diagnostics, in outline order.
void check_menu(menu_run& run);

// The longest string literal that every C89 compiler must accept.
constexpr unsigned c89_literal_limit = 509;

#endif
