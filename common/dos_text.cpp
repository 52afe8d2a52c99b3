#include "dos_text.h"

#include <cstdint>
#include <cstring>
#include <initializer_list>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
// The byte shuffle and the 64-byte registers are used only where the
// processor has them.
#include <immintrin.h>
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

#endif

#endif

// Not on Windows: MinGW's GCC cannot align the stack for a 64-byte
// register it spills.
#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__)) && !defined(_WIN32)
#define DOS_TEXT_EXPANDS 1
#define DOS_TEXT_EXPANSION __attribute__((target("avx512f,avx512bw,avx512vbmi2,bmi,bmi2,popcnt")))

// The low 32 bytes of bytes, each line feed among them (a bit of feeds) as
// CR LF; it writes 64 bytes at out.  Each byte takes one output slot and a
// line feed one more: the slots, squeezed together, mark where the
// carriage returns go, and the byte expansion fills the rest in order.
DOS_TEXT_EXPANSION inline char* expand_half(__m512i bytes, std::uint32_t feeds, char* out)
{
    const std::uint64_t firsts = 0x5555555555555555;
    std::uint64_t spread = _pdep_u64(feeds, firsts);
    std::uint64_t returns = _pext_u64(spread, firsts | spread << 1);
    _mm512_storeu_si512(out, feeds ? _mm512_mask_expand_epi8(_mm512_set1_epi8('\r'), ~returns, bytes) : bytes);
    return out + 32 + _mm_popcnt_u32(feeds);
}

// copy_text's loop with 64-byte registers and masks.
template <int ranges>
DOS_TEXT_EXPANSION bool copy_text_expanded(const char*& s, const char* stop, const char* end, char*& out,
                                           const byte_ranges& starts)
{
    constexpr bool stops = ranges > 0;
    const __m512i line_feed = _mm512_set1_epi8('\n');
    __m512i low[stops ? ranges : 1];
    __m512i span[stops ? ranges : 1];
    for (int r = 0; r < ranges; ++r) {
        low[r] = _mm512_set1_epi8(static_cast<char>(starts.ranges[r].low));
        span[r] = _mm512_set1_epi8(static_cast<char>(starts.ranges[r].high - starts.ranges[r].low));
    }
    while (stop - s >= 64 && end - s > 64) {
        __m512i bytes = _mm512_loadu_si512(s);
        std::uint64_t feeds = _mm512_cmpeq_epi8_mask(bytes, line_feed);
        if (stops && feeds) {
            __m512i next = _mm512_loadu_si512(s + 1);
            std::uint64_t members = 0;
            for (int r = 0; r < ranges; ++r)
                members |= _mm512_cmple_epu8_mask(_mm512_sub_epi8(next, low[r]), span[r]);
            if (std::uint64_t cut = feeds & members)
                return copy_bytes<stops>(s, s + __builtin_ctzll(cut) + 1, end, out, starts);
        }
        if (!feeds) {
            _mm512_storeu_si512(out, bytes);
            out += 64;
        } else {
            out = expand_half(bytes, static_cast<std::uint32_t>(feeds), out);
            __m512i high_half = _mm512_maskz_alignr_epi64(0xFF, bytes, bytes, 4);
            out = expand_half(high_half, static_cast<std::uint32_t>(feeds >> 32), out);
        }
        s += 64;
    }
    return copy_bytes<stops>(s, stop, end, out, starts);
}
#endif

// Copies as copy_bytes does, 64 bytes a step where the vector unit has
// them: one pass finds the line feeds, tests the byte after each against
// the first ranges of starts (none: no test) and widens the line feeds,
// so short lines cost no call each.
template <int ranges>
bool copy_text(const char*& s, const char* stop, const char* end, char*& out, const byte_ranges& starts,
               widening how)
{
    constexpr bool stops = ranges > 0;
#if defined(DOS_TEXT_EXPANDS)
    if (how == widening::expansion)
        return copy_text_expanded<ranges>(s, stop, end, out, starts);
#endif
#if defined(__SSE2__)
    const range_test<ranges> starting(starts);
    // The test of the byte after each line feed reads s + 64.
    while (how != widening::bytes && stop - s >= 64 && end - s > 64) {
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
            out = how == widening::shuffles ? expand_shuffled(s, feeds, out) : expand_bytewise(s, out);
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

bool processor_has(widening how)
{
#if defined(DOS_TEXT_SHUFFLES)
    __builtin_cpu_init();
#endif
    switch (how) {
    case widening::bytes: return true;
#if defined(__SSE2__)
    case widening::bytewise: return true;
#endif
#if defined(DOS_TEXT_SHUFFLES)
    case widening::shuffles: return __builtin_cpu_supports("ssse3");
#endif
#if defined(DOS_TEXT_EXPANDS)
    case widening::expansion:
        return __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw") &&
               __builtin_cpu_supports("avx512vbmi2") && __builtin_cpu_supports("bmi2") &&
               __builtin_cpu_supports("popcnt");
#endif
    default: return false;
    }
}

widening fastest_widening()
{
    // Asked once: every writer of the run would get the same answer.
    static const widening fastest = [] {
        for (widening how : {widening::expansion, widening::shuffles, widening::bytewise})
            if (processor_has(how))
                return how;
        return widening::bytes;
    }();
    return fastest;
}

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
            hand_over_block();
            continue;
        }
        std::size_t take = (room - overrun) / 2;
        const char* stop = static_cast<std::size_t>(end - s) < take ? end : s + take;
        char* out = buf_.get() + used_;
        bool cut = false;
        switch (starts ? starts->count : 0) {
        case 0: copy_text<0>(s, stop, end, out, {}, widening_); break;
        case 1: cut = copy_text<1>(s, stop, end, out, *starts, widening_); break;
        case 2: cut = copy_text<2>(s, stop, end, out, *starts, widening_); break;
        case 3: cut = copy_text<3>(s, stop, end, out, *starts, widening_); break;
        default: cut = copy_text<4>(s, stop, end, out, *starts, widening_); break;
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
        hand_over_block();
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

void writer::hand_over_block()
{
    drain();
    if (after_block_ && !failed_)
        after_block_();
}

bool writer::flush()
{
    drain();
    if (!failed_ && std::fflush(out_) != 0)
        failed_ = true;
    return !failed_;
}

}  // namespace dos_text
