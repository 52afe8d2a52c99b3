// The tests' one source of repeatable pseudo-random numbers: the same
// seed gives the same cases on every machine and compiler.
#ifndef TESTS_PSEUDO_RANDOM_H
#define TESTS_PSEUDO_RANDOM_H

#include <cstdint>

class pseudo_random {
public:
    explicit pseudo_random(std::uint32_t seed) : seed_(seed) {}
    // The next number below below.
    std::uint32_t operator()(std::uint32_t below)
    {
        seed_ = seed_ * 1103515245 + 12345;
        return (seed_ >> 8) % below;
    }

private:
    std::uint32_t seed_;
};

#endif
