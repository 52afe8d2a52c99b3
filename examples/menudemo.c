/*
 * menudemo.c: prints the menu bar that menu.txt describes, title by
 * title with the items of each drop-down, from the generated tables.
 */

#include <stdio.h>

#include "wexlo.h"
#include "vandrel.h"
#include "menutab.h"

/* The host library's drawing routines; the demo only names them. */
int pull_text() { return 0; }
int pull_oblock() { return 0; }

int main(void)
{
    struct pull *title;
    struct pull *item;

    for (title = root_pull.children; title != NONEXT; title = title->next) {
        printf("%s at x %d\n", title->data, title->x);
        for (item = title->children->children; item != NONEXT; item = item->next)
            printf("    %s\n", item->data);
    }
    return 0;
}
