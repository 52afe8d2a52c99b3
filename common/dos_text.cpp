#include "dos_text.h"

#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#if defined(__GNUC__) || defined(__clang__)
// Its byte shuffle is used only where the processor has it.
#include <tmmintrin.h>
#endif
#endif

namespace dos_text {

namespace {

// Cuts the block at its first Ctrl-Z and squeezes out carriage returns;
// returns the new length and tells whether a Ctrl-Z was met.  Nearly every
// block holds neither, which two memchr passes find fastest.
std::size_t clean_block(char* p, std::size_t n, bool& met_ctrl_z)
{
    if (const void* z = std::memchr(p, ctrl_z, n)) {
        n = static_cast<std::size_t>(static_cast<const char*>(z) - p);
        met_ctrl_z = true;
    }
    const char* end = p + n;
    char* out = static_cast<char*>(std::memchr(p, '\r', n));
    if (!out)
        return n;
    for (const char* in = out + 1; in < end;) {
        const char* next = static_cast<const char*>(std::memchr(in, '\r', static_cast<std::size_t>(end - in)));
        const char* stop = next ? next : end;
        std::size_t len = static_cast<std::size_t>(stop - in);
        std::memmove(out, in, len);
        out += len;
        in = stop + 1;
    }
    return static_cast<std::size_t>(out - p);
}

}  // namespace

bool reader::refill(std::size_t wanted)
{
    // Keep what is left at the front so that a caller can look ahead.
    std::size_t left = end_ - pos_;
    if (left && pos_)
        std::memmove(buf_.get(), buf_.get() + pos_, left);
    pos_ = 0;
    end_ = left;
    while (end_ < wanted && !at_end_) {
        std::size_t got = std::fread(buf_.get() + end_, 1, block - end_, in_);
        if (got == 0) {
            at_end_ = true;
            if (std::ferror(in_))
                failed_ = true;
            break;
        }
        bool met_ctrl_z = false;
        end_ += clean_block(buf_.get() + end_, got, met_ctrl_z);
        if (met_ctrl_z)
            at_end_ = true;
    }
    return end_ > pos_;
}

namespace {

// Copies bytes from s up to stop, each line feed as CR LF, and ends early
// just after a line feed whose next byte (before end) is one of starts.
// True when it ended so.
template <bool stops>
bool copy_bytes(const char*& s, const char* stop, const char* end, char*& out, const byte_ranges& starts)
{
    for (; s < stop; ++s) {
        if (*s != '\n') {
            *out++ = *s;
            continue;
        }
        *out++ = '\r';
        *out++ = '\n';
        if (stops && end - s > 1 && starts.has(static_cast<unsigned char>(s[1]))) {
            ++s;
            return true;
        }
    }
    return false;
}

#if defined(__SSE2__)

// Bit i set where p[i] is a line feed, for the 64 bytes at p.
inline std::uint64_t line_feeds(const char* p)
{
    const __m128i line_feed = _mm_set1_epi8('\n');
    std::uint64_t bits = 0;
    for (int i = 0; i < 4; ++i) {
        __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 16 * i));
        auto lane = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(bytes, line_feed)));
        bits |= static_cast<std::uint64_t>(lane) << (16 * i);
    }
    return bits;
}

// The first count ranges as vectors.  With the sign bit flipped, b lies
// in a range when b - low, taken as signed, is below high - low + 1 - 128.
template <int count>
struct range_test {
    explicit range_test(const byte_ranges& set)
    {
        for (int i = 0; i < count; ++i) {
            low[i] = _mm_set1_epi8(static_cast<char>(set.ranges[i].low));
            bound[i] = _mm_set1_epi8(static_cast<char>(set.ranges[i].high - set.ranges[i].low + 1 - 128));
        }
    }

    // Bit i set where p[i] is in one of the ranges, for the 64 bytes at p.
    std::uint64_t members(const char* p) const
    {
        const __m128i sign = _mm_set1_epi8(static_cast<char>(0x80));
        std::uint64_t bits = 0;
        for (int i = 0; i < 4; ++i) {
            __m128i bytes = _mm_xor_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 16 * i)), sign);
            __m128i in = _mm_setzero_si128();
            for (int r = 0; r < count; ++r)
                in = _mm_or_si128(in, _mm_cmplt_epi8(_mm_sub_epi8(bytes, low[r]), bound[r]));
            bits |= static_cast<std::uint64_t>(static_cast<unsigned>(_mm_movemask_epi8(in))) << (16 * i);
        }
        return bits;
    }

    __m128i low[count > 0 ? count : 1];
    __m128i bound[count > 0 ? count : 1];
};

// 64 bytes at s, each line feed as CR LF, one byte at a time.
char* expand_bytewise(const char* s, char* out)
{
    for (int i = 0; i < 64; ++i) {
        if (s[i] == '\n')
            *out++ = '\r';
        *out++ = s[i];
    }
    return out;
}

#if defined(__GNUC__) || defined(__clang__)
#define DOS_TEXT_SHUFFLES 1

// For each pattern of line feeds in 8 bytes, the shuffle that spreads the
// 8 bytes out with a carriage return (index 8, from the upper half of the
// shuffled register) before each line feed, and how many it adds.
struct crlf_shuffles {
    alignas(16) unsigned char order[256][16] = {};
    unsigned char added[256] = {};
};

constexpr crlf_shuffles make_crlf_shuffles()
{
    crlf_shuffles table;
    for (int feeds = 0; feeds < 256; ++feeds) {
        int at = 0;
        for (int i = 0; i < 8; ++i) {
            if (feeds >> i & 1) {
                table.order[feeds][at++] = 8;
                ++table.added[feeds];
            }
            table.order[feeds][at++] = static_cast<unsigned char>(i);
        }
        while (at < 16)
            table.order[feeds][at++] = 0x80;
    }
    return table;
}

constexpr crlf_shuffles crlf_shuffle = make_crlf_shuffles();

// The same as expand_bytewise with one byte shuffle per 8 bytes; it may
// write up to 8 bytes past what it returns.  SSSE3 is asked of the
// processor at run time, as SSE2 is all that every x86-64 has.
__attribute__((target("ssse3"))) char* expand_shuffled(const char* s, std::uint64_t feeds, char* out)
{
    const __m128i carriage_returns = _mm_set1_epi8('\r');
    for (int i = 0; i < 4; ++i, feeds >>= 16) {
        __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + 16 * i));
        if (!(feeds & 0xFFFF)) {
            _mm_storeu_si128(reinterpret_cast<__m128i*>(out), bytes);
            out += 16;
            continue;
        }
        unsigned low = feeds & 0xFF;
        unsigned high = feeds >> 8 & 0xFF;
        __m128i first = _mm_shuffle_epi8(_mm_unpacklo_epi64(bytes, carriage_returns),
                                          _mm_load_si128(reinterpret_cast<const __m128i*>(crlf_shuffle.order[low])));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out), first);
        out += 8 + crlf_shuffle.added[low];
        __m128i second = _mm_shuffle_epi8(_mm_unpackhi_epi64(bytes, carriage_returns),
                                           _mm_load_si128(reinterpret_cast<const __m128i*>(crlf_shuffle.order[high])));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out), second);
        out += 8 + crlf_shuffle.added[high];
    }
    return out;
}

bool processor_shuffles()
{
    static const bool shuffles = (__builtin_cpu_init(), __builtin_cpu_supports("ssse3"));
    return shuffles;
}
#endif

#endif

// Copies as copy_bytes does, 64 bytes a step where the vector unit has
// them: one pass finds the line feeds, tests the byte after each against
// the first ranges of starts (none: no test) and widens the line feeds,
// so short lines cost no call each.
template <int ranges>
bool copy_text(const char*& s, const char* stop, const char* end, char*& out, const byte_ranges& starts)
{
    constexpr bool stops = ranges > 0;
#if defined(__SSE2__)
    const range_test<ranges> starting(starts);
#if defined(DOS_TEXT_SHUFFLES)
    const bool shuffles = processor_shuffles();
#endif
    // The test of the byte after each line feed reads s + 64.
    while (stop - s >= 64 && end - s > 64) {
        std::uint64_t feeds = line_feeds(s);
        if (stops && feeds) {
            std::uint64_t cut = feeds & starting.members(s + 1);
            if (cut) {
                // The bytes up to that line feed go the plain way.
                const char* line_feed_at = s + __builtin_ctzll(cut);
                return copy_bytes<stops>(s, line_feed_at + 1, end, out, starts);
            }
        }
        if (!feeds) {
            for (int i = 0; i < 4; ++i)
                _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 16 * i),
                                 _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + 16 * i)));
            out += 64;
        } else {
#if defined(DOS_TEXT_SHUFFLES)
            out = shuffles ? expand_shuffled(s, feeds, out) : expand_bytewise(s, out);
#else
            out = expand_bytewise(s, out);
#endif
        }
        s += 64;
    }
#endif
    return copy_bytes<stops>(s, stop, end, out, starts);
}

}  // namespace

std::size_t writer::write_text(const char* s, std::size_t n, const byte_ranges* starts)
{
    // The vector pass may write up to 64 bytes past what it keeps.
    const std::size_t overrun = 64;
    const char* begin = s;
    const char* end = s + n;
    while (s < end && !failed_) {
        // Every byte may be a line feed, which doubles it.
        std::size_t room = block - used_;
        if (room < 4 * overrun) {
            drain();
            continue;
        }
        std::size_t take = (room - overrun) / 2;
        const char* stop = static_cast<std::size_t>(end - s) < take ? end : s + take;
        char* out = buf_.get() + used_;
        bool cut = false;
        switch (starts ? starts->count : 0) {
        case 0: copy_text<0>(s, stop, end, out, {}); break;
        case 1: cut = copy_text<1>(s, stop, end, out, *starts); break;
        case 2: cut = copy_text<2>(s, stop, end, out, *starts); break;
        case 3: cut = copy_text<3>(s, stop, end, out, *starts); break;
        default: cut = copy_text<4>(s, stop, end, out, *starts); break;
        }
        used_ = static_cast<std::size_t>(out - buf_.get());
        if (cut)
            return static_cast<std::size_t>(s - begin);
    }
    return n;
}

void writer::put(const char* s)
{
    write(s, std::strlen(s));
}

void writer::append(const char* s, std::size_t n)
{
    if (failed_)
        return;
    if (n > block - used_) {
        drain();
        // A large piece goes straight to the stream, skipping the copy.
        if (n >= block) {
            if (!failed_ && std::fwrite(s, 1, n, out_) != n)
                failed_ = true;
            return;
        }
    }
    std::memcpy(buf_.get() + used_, s, n);
    used_ += n;
}

void writer::drain()
{
    if (used_ && !failed_ && std::fwrite(buf_.get(), 1, used_, out_) != used_)
        failed_ = true;
    used_ = 0;
}

bool writer::flush()
{
    drain();
    if (!failed_ && std::fflush(out_) != 0)
        failed_ = true;
    return !failed_;
}

}  // namespace dos_text
