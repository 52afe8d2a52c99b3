/* Walks the generated tables from root_pull and prints one line per
   entry: depth, position, size, routine and text. */
#include <stdio.h>

#include "wexlo.h"
#include "vandrel.h"

/* The menus to walk: root_pull, or those that a build names, such as
   -DROOTS="a_root_pull, b_root_pull" -DROOT_ADDRESSES="&a_root_pull, &b_root_pull". */
#ifndef ROOTS
#define ROOTS root_pull
#define ROOT_ADDRESSES &root_pull
#endif
extern struct pull ROOTS;

int pull_text() { return 1; }
int pull_oblock() { return 2; }

static const char *routine_of(struct pull *p)
{
    if (p->see == pull_text)
        return "text";
    if (p->see == pull_oblock)
        return "block";
    return "unknown";
}

static void walk(struct pull *p, int depth)
{
    for (; p != NONEXT; p = p->next) {
        printf("%d %d %d %d %d %s %d |%s|\n", depth, p->x, p->y, p->w, p->h,
               routine_of(p), p->flags, p->data != NODATA ? p->data : "-");
        walk(p->children, depth + 1);
    }
}

int main(void)
{
    static struct pull *const roots[] = {ROOT_ADDRESSES};
    unsigned i;
    for (i = 0; i < sizeof roots / sizeof roots[0]; ++i)
        walk(roots[i], 0);
    return 0;
}
