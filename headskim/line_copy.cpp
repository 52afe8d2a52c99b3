#include "line_copy.h"

#include "dos_text.h"
#include "line_copy_ways.h"

namespace line_copy {

namespace {

// The ways this build has, fastest first.  The build says which units it
// made (an instruction set the compiler or the platform cannot serve is
// left out); the processor is asked at run time.
struct way_entry {
    way how;
    bool (*copy)(stretch&);
    dos_text::block_cleaner clean;
};

constexpr way_entry ways[] = {
#if defined(LINE_COPY_AVX512)
    {way::avx512, copy_avx512, clean_avx512},
#endif
#if defined(LINE_COPY_AVX2)
    {way::avx2, copy_avx2, clean_avx2},
#endif
#if defined(LINE_COPY_SSSE3)
    {way::ssse3, copy_ssse3, dos_text::clean_block},
#endif
#if defined(LINE_COPY_SSE2)
    {way::sse2, copy_sse2, dos_text::clean_block},
#endif
    {way::scalar, copy_scalar, dos_text::clean_block},
};

const way_entry* entry_of(way how)
{
    for (const way_entry& entry : ways)
        if (entry.how == how)
            return &entry;
    return nullptr;
}

bool processor_runs(way how)
{
#if defined(LINE_COPY_SSSE3) || defined(LINE_COPY_AVX512)
    __builtin_cpu_init();
    switch (how) {
    case way::sse2: return __builtin_cpu_supports("sse2");
    case way::ssse3: return __builtin_cpu_supports("ssse3");
    case way::avx2: return __builtin_cpu_supports("avx2");
    case way::avx512:
        return __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw") &&
               __builtin_cpu_supports("avx512vbmi2") && __builtin_cpu_supports("bmi2") &&
               __builtin_cpu_supports("popcnt");
    default: return true;
    }
#else
    return how == way::scalar;
#endif
}

}  // namespace

const char* name_of(way how)
{
    switch (how) {
    case way::scalar: return "scalar";
    case way::sse2: return "sse2";
    case way::ssse3: return "ssse3";
    case way::avx2: return "avx2";
    case way::avx512: return "avx512";
    }
    return "?";
}

bool processor_has(way how)
{
    return entry_of(how) && processor_runs(how);
}

way chosen_way()
{
    // Asked once: every copy of the run would get the same answer.
    static const way chosen = [] {
#if defined(LINE_COPY_PINNED)
        // A build for the benchmark, which measures one way as a processor
        // without the faster ones would choose it.
        if (processor_has(way::LINE_COPY_PINNED))
            return way::LINE_COPY_PINNED;
#endif
        for (const way_entry& entry : ways)
            if (processor_runs(entry.how))
                return entry.how;
        return way::scalar;
    }();
    return chosen;
}

dos_text::block_cleaner cleaner_of(way how)
{
    return entry_of(how)->clean;
}

std::size_t write_lines(dos_text::writer& out, const char* s, std::size_t n, const stop_test& test, way how)
{
    const auto copy = entry_of(how)->copy;
    // Every byte may be a line feed, which doubles it.
    const std::size_t least = 4 * stretch::overrun;
    const char* const end = s + n;
    stretch job{s, s, end, nullptr, test};
    while (job.s < end) {
        char* room = out.room(least);
        if (!room)
            return n;
        std::size_t take = (out.room_left() - stretch::overrun) / 2;
        job.stop = static_cast<std::size_t>(end - job.s) < take ? end : job.s + take;
        job.out = room;
        bool cut = copy(job);
        out.commit(static_cast<std::size_t>(job.out - room));
        if (cut)
            return static_cast<std::size_t>(job.s - s);
    }
    return n;
}

}  // namespace line_copy
