/* Stand-in for the host's menu header, for the tests: just what the
   generated tables need. */
#ifndef WEXLO_H
#define WEXLO_H

struct pull {
    struct pull *next;
    int x, y, w, h;
    struct pull *children;
    char *data;
    int (*see)();
    int flags;
};

#define NONEXT ((struct pull *)0)
#define NOCHILD ((struct pull *)0)
#define NODATA ((char *)0)

#endif
