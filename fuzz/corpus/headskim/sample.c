/*
 * sample.c: draws the menu bar
 *
 * "quoted" and \backslashed\ text stays as it is
 */

  #include "not_yet.h"
#define BAR 320
#include <stdio.h>
#include "wexlo.h"
int main(void) { return 0; }
