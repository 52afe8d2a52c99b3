#include "dos_text.h"

#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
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

#if defined(__SSE2__)
namespace {

// Copies n bytes (n <= 64) sixteen at a time; up to 15 bytes past n are
// written and read as well, which the callers leave room for.
inline void copy_piece(char* out, const char* s, std::size_t n)
{
    for (std::size_t i = 0; i < n; i += 16)
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i), _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + i)));
}

}  // namespace
#endif

void writer::write(const char* s, std::size_t n)
{
    // A vector copy may run up to 64 bytes past what is kept.
    const std::size_t overrun = 64;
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
#if defined(__SSE2__)
        // 64 bytes at a time: copy the pieces between line feeds, each
        // line feed as CR LF.  Reads stay within the input: a piece ends
        // within the 64 bytes and is read at most 15 bytes beyond.
        const __m128i line_feed = _mm_set1_epi8('\n');
        while (stop - s >= 64 && end - s >= 128) {
            __m128i bytes[4];
            std::uint64_t feeds = 0;
            for (int i = 0; i < 4; ++i) {
                bytes[i] = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + 16 * i));
                auto bits = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(bytes[i], line_feed)));
                feeds |= static_cast<std::uint64_t>(bits) << (16 * i);
            }
            if (!feeds) {
                for (int i = 0; i < 4; ++i)
                    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 16 * i), bytes[i]);
                s += 64;
                out += 64;
                continue;
            }
            const char* piece = s;
            for (; feeds; feeds &= feeds - 1) {
                const char* line_feed_at = s + __builtin_ctzll(feeds);
                std::size_t len = static_cast<std::size_t>(line_feed_at - piece);
                copy_piece(out, piece, len);
                out += len;
                *out++ = '\r';
                *out++ = '\n';
                piece = line_feed_at + 1;
            }
            std::size_t len = static_cast<std::size_t>(s + 64 - piece);
            copy_piece(out, piece, len);
            out += len;
            s += 64;
        }
#endif
        for (; s < stop; ++s) {
            if (*s == '\n')
                *out++ = '\r';
            *out++ = *s;
        }
        used_ = static_cast<std::size_t>(out - buf_.get());
    }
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
