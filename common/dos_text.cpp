#include "dos_text.h"

#include <cstring>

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
    if (!failed_ && n > block - used_)
        hand_over_block();
    if (failed_)
        return;
    if (n <= block - used_) {
        std::memcpy(buf_.get() + used_, s, n);
        used_ += n;
        return;
    }
    // A piece larger than the block goes straight to the stream, skipping
    // the copy.
    if (std::fwrite(s, 1, n, out_) != n)
        failed_ = true;
    else if (after_block_)
        after_block_();
}

void writer::drain()
{
    if (used_ && !failed_ && std::fwrite(buf_.get(), 1, used_, out_) != used_)
        failed_ = true;
    used_ = 0;
}

void writer::hand_over_block()
{
    if (!used_)
        return;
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
