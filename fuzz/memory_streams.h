// Streams over the fuzzer's bytes and into memory.
#ifndef FUZZ_MEMORY_STREAMS_H
#define FUZZ_MEMORY_STREAMS_H

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

// A read stream over the input; fmemopen takes no empty buffer.
inline std::FILE* open_input(std::string& bytes)
{
    return bytes.empty() ? std::fopen("/dev/null", "rb") : fmemopen(&bytes[0], bytes.size(), "rb");
}

// Runs write_to on a memory stream and gives back what it wrote.
template <typename Write>
std::string capture(Write write_to)
{
    char* data = nullptr;
    std::size_t size = 0;
    std::FILE* out = open_memstream(&data, &size);
    write_to(out);
    std::fclose(out);
    std::string text(data, size);
    std::free(data);
    return text;
}

// Stops the run at the first broken property, where libFuzzer records it.
inline void require(bool holds, const char* what)
{
    if (!holds) {
        std::fprintf(stderr, "property broken: %s\n", what);
        std::abort();
    }
}

#endif
