/* The benchmark's baseline for one headskim run: appends the file given
   first, the entry as headskim stores it, to the file given second, and
   syncs it once, as a program that does nothing more would. */
#define _GNU_SOURCE
#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <unistd.h>

int main(int argc, char** argv)
{
    static char block[1 << 20];
    int in, out;
    ssize_t n;
    if (argc != 3)
        return 2;
    in = open(argv[1], O_RDONLY);
    out = open(argv[2], O_WRONLY | O_APPEND | O_CREAT, 0666);
    if (in < 0 || out < 0)
        return 1;
    while ((n = read(in, block, sizeof block)) > 0)
        if (write(out, block, (size_t)n) != n)
            return 1;
    return n < 0 || fdatasync(out) != 0 || close(out) != 0;
}
