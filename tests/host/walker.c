/* Walks the generated tables from root_pull and prints one line per
   entry: depth, position, size, routine and text. */
#include <stdio.h>

#include "wexlo.h"
#include "vandrel.h"

extern struct pull root_pull;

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
    walk(&root_pull, 0);
    return 0;
}
