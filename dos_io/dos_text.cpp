#include "dos_text.h"

#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace dos_text {

namespace {

// The bytes from in to stop without their carriage returns, at out, which
// stays at or before in.
char* squeeze_bytes(const char* in, const char* stop, char* out)
{
    for (; in < stop; ++in) {
        *out = *in;
        out += *in != '\r';
    }
    return out;
}

#if defined(__SSE2__)
// The 16 bytes at in without their carriage returns (the bits of returns),
// at out.  The stretches between them move 16 bytes at a time, so 32
// bytes must lie ahead of in; out is at least 16 bytes behind in, so no
// store reaches a byte not yet read.
char* squeeze_16(const char* in, unsigned returns, char* out)
{
    const char* from = in;
    for (; returns; returns &= returns - 1) {
        const char* at = in + __builtin_ctz(returns);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out), _mm_loadu_si128(reinterpret_cast<const __m128i*>(from)));
        out += at - from;
        from = at + 1;
    }
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out), _mm_loadu_si128(reinterpret_cast<const __m128i*>(from)));
    return out + (in + 16 - from);
}
#endif

}  // namespace

char* squeeze(const char* in, const char* end, char* out, bool& met_ctrl_z)
{
#if defined(__SSE2__)
    // 16 bytes a step; a stretch with neither byte moves in one store.
    const __m128i carriage_return = _mm_set1_epi8('\r');
    const __m128i end_of_file = _mm_set1_epi8(ctrl_z);
    for (; end - in >= 16; in += 16) {
        __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in));
        if (_mm_movemask_epi8(_mm_cmpeq_epi8(bytes, end_of_file)))
            break;
        auto returns = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(bytes, carriage_return)));
        if (!returns) {
            _mm_storeu_si128(reinterpret_cast<__m128i*>(out), bytes);
            out += 16;
        } else {
            out = in - out >= 16 && end - in >= 32 ? squeeze_16(in, returns, out) : squeeze_bytes(in, in + 16, out);
        }
    }
#endif
    const void* z = std::memchr(in, ctrl_z, static_cast<std::size_t>(end - in));
    if (z)
        met_ctrl_z = true;
    return squeeze_bytes(in, z ? static_cast<const char*>(z) : end, out);
}

// Nearly every block holds neither byte, which two memchr passes find
// fastest here; a block with carriage returns is squeezed and searched for
// a Ctrl-Z in one pass.
std::size_t clean_block(char* p, std::size_t n, bool& met_ctrl_z)
{
    char* cr = static_cast<char*>(std::memchr(p, '\r', n));
    std::size_t before_cr = cr ? static_cast<std::size_t>(cr - p) : n;
    if (const void* z = std::memchr(p, ctrl_z, before_cr)) {
        met_ctrl_z = true;
        return static_cast<std::size_t>(static_cast<const char*>(z) - p);
    }
    return cr ? static_cast<std::size_t>(squeeze(cr, p + n, cr, met_ctrl_z) - p) : n;
}

bool reader::refill(std::size_t wanted)
{
    // Keep what is left at the front so that a caller can look ahead.
    std::size_t left = end_ - pos_;
    if (left && pos_)
        std::memmove(buf_.get(), buf_.get() + pos_, left);
    pos_ = 0;
    end_ = left;
    while (end_ < wanted && !at_end_) {
        std::size_t got = std::fread(buf_.get() + end_, 1, size_ - end_, in_);
        if (got == 0) {
            at_end_ = true;
            if (std::ferror(in_))
                failed_ = true;
            break;
        }
        bool met_ctrl_z = false;
        end_ += clean_(buf_.get() + end_, got, met_ctrl_z);
        if (met_ctrl_z)
            at_end_ = true;
    }
    return end_ > pos_;
}

void writer::write(const char* s, std::size_t n)
{
    const char* end = s + n;
    while (s < end) {
        const void* lf = std::memchr(s, '\n', static_cast<std::size_t>(end - s));
        const char* line_end = lf ? static_cast<const char*>(lf) : end;
        append(s, static_cast<std::size_t>(line_end - s));
        if (!lf)
            return;
        append("\r\n", 2);
        s = line_end + 1;
    }
}

void writer::append(const char* s, std::size_t n)
{
    if (!failed_ && n > size_ - used_)
        hand_over_block();
    if (failed_)
        return;
    if (n <= size_ - used_) {
        std::memcpy(buf_.get() + used_, s, n);
        used_ += n;
        return;
    }
    // A piece larger than the block goes straight to the stream, skipping
    // the copy; a sink takes it a block at a time.
    if (sink_) {
        for (std::size_t part; n && !failed_; s += part, n -= part) {
            part = n < size_ - used_ ? n : size_ - used_;
            std::memcpy(buf_.get() + used_, s, part);
            used_ += part;
            if (used_ == size_)
                hand_over_block();
        }
        return;
    }
    if (std::fwrite(s, 1, n, out_) != n) {
        failed_ = true;
        return;
    }
    if (at_ >= 0)
        at_ += static_cast<long long>(n);
}

// The first n bytes go to the stream or the sink, and the keep bytes
// after them to the front of the block.
bool writer::hand(std::size_t n, std::size_t keep)
{
    if (sink_)
        return sink_->hand_over(buf_, n, keep);
    if (std::fwrite(buf_.get(), 1, n, out_) != n)
        return false;
    std::memmove(buf_.get(), buf_.get() + n, keep);
    return true;
}

void writer::drain()
{
    if (used_ && !failed_ && !hand(used_, 0))
        failed_ = true;
    used_ = 0;
}

void writer::hand_over_block()
{
    if (!used_ || failed_)
        return;
    // Where the stream can say where it stands, a block ends on a page
    // boundary of the file and the bytes past it wait for the next: the
    // next block then starts on a page boundary in memory and in the file,
    // which the kernel copies fastest.
    std::size_t keep = at_ >= 0 ? static_cast<std::size_t>(at_ + static_cast<long long>(used_)) % page_block::page : 0;
    if (keep >= used_)
        keep = 0;
    std::size_t handed = used_ - keep;
    if (!hand(handed, keep)) {
        failed_ = true;
        return;
    }
    at_ = at_ >= 0 ? at_ + static_cast<long long>(handed) : static_cast<long long>(std::ftell(out_));
    used_ = keep;
}

bool writer::flush()
{
    drain();
    if (!failed_ && out_ && std::fflush(out_) != 0)
        failed_ = true;
    return !failed_;
}

}  // namespace dos_text
