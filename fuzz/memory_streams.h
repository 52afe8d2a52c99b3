// What the fuzz targets share: the tests' memory streams, and a check that
// stops the run where libFuzzer records it.
#ifndef FUZZ_MEMORY_STREAMS_H
#define FUZZ_MEMORY_STREAMS_H

#include "memory_file.h"

#include <cstdio>
#include <cstdlib>

// Stops the run at the first broken property.
inline void require(bool holds, const char* what)
{
    if (!holds) {
        std::fprintf(stderr, "property broken: %s\n", what);
        std::abort();
    }
}

#endif
