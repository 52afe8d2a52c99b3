// Says which way the line copy of this build takes, and which ways the
// processor could run, for bench/run.
#include "line_copy.h"

#include <cstdio>

int main()
{
    std::printf("%s (of", line_copy::name_of(line_copy::chosen_way()));
    for (line_copy::way how : line_copy::every_way)
        if (line_copy::processor_has(how))
            std::printf(" %s", line_copy::name_of(how));
    std::printf(")\n");
    return 0;
}
