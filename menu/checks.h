// What a built menu would do wrong on the host: run off its screen, wrap a
// 16-bit value, hold a literal longer than C89 promises, carry an empty
// entry from a blank line, or have no titles at all.  barforge and barview
// warn alike.
#ifndef MENU_CHECKS_H
#define MENU_CHECKS_H

class built_menu;
class menu_run;

// Adds one warning per finding to the run's diagnostics, each at the line
// and column of the entry that causes it.
void check_menu(const built_menu& menu, menu_run& run);

#endif
