/*
 * menubar.c: opens the drop-down under the title that was clicked.
 *
 * The tables come from menu.txt through barforge; this file only walks
 * them.
 */

#include "wexlo.h"
#include "vandrel.h"

extern struct pull root_pull;
