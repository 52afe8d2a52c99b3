/* Stand-in for the host's drawing header, for the tests. */
#ifndef VANDREL_H
#define VANDREL_H

#define CH_WIDTH 6
#define CH_HEIGHT 8

extern int pull_text();
extern int pull_oblock();

#endif
