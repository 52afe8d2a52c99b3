#include "dos_text.h"

#include <cstring>

namespace dos_text {

namespace {

// Cleans a block as read: cuts it at its first Ctrl-Z, telling whether it
// met one, and drops its carriage returns; returns the new length.  Most
// blocks hold neither byte, and memchr finds that fastest; the stretches
// between carriage returns move whole.
std::size_t clean_block(char* p, std::size_t n, bool& met_ctrl_z)
{
    if (const void* z = std::memchr(p, ctrl_z, n)) {
        met_ctrl_z = true;
        n = static_cast<std::size_t>(static_cast<const char*>(z) - p);
    }
    char* out = static_cast<char*>(std::memchr(p, '\r', n));
    if (!out)
        return n;
    const char* end = p + n;
    for (const char* in = out + 1; in < end;) {
        const void* cr = std::memchr(in, '\r', static_cast<std::size_t>(end - in));
        const char* stop = cr ? static_cast<const char*>(cr) : end;
        std::memmove(out, in, static_cast<std::size_t>(stop - in));
        out += stop - in;
        in = stop + 1;
    }
    return static_cast<std::size_t>(out - p);
}

}  // namespace

long read_block(std::FILE* in, char* bytes, std::size_t n)
{
    // After an error, even one after a part of the block, the next read
    // could wait for ever (an interrupted read of a pipe).
    if (std::ferror(in))
        return -1;
    std::size_t got = std::fread(bytes, 1, n, in);
    return got > 0 ? static_cast<long>(got) : std::ferror(in) ? -1 : 0;
}

reader::reader(std::FILE* in, std::size_t size, const volatile std::sig_atomic_t* stop)
    : reader([in](char* bytes, std::size_t n) { return read_block(in, bytes, n); }, size, stop)
{
}

bool reader::refill(std::size_t wanted)
{
    // Keep what is left at the front so that a caller can look ahead.
    std::size_t left = end_ - pos_;
    if (left && pos_)
        std::memmove(buf_.get(), buf_.get() + pos_, left);
    pos_ = 0;
    end_ = left;
    while (end_ < wanted && !at_end_ && !(stop_ && *stop_)) {
        long got = read_(buf_.get() + end_, size_ - end_);
        // An error ends the input; a read that a noted signal stopped is
        // no error of the source's.
        if (got < 0 && !(stop_ && *stop_))
            failed_ = true;
        bool met_ctrl_z = false;
        if (got > 0)
            end_ += clean_block(buf_.get() + end_, static_cast<std::size_t>(got), met_ctrl_z);
        if (got <= 0 || met_ctrl_z) {
            at_end_ = true;
            break;
        }
    }
    return end_ > pos_;
}

bool skip_utf8_bom(reader& in)
{
    static const char bom[] = "\xEF\xBB\xBF";
    if (in.ensure(3) < 3 || std::memcmp(in.data(), bom, 3) != 0)
        return false;
    in.consume(3);
    return true;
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

writer::writer(std::FILE* out, std::size_t size)
    : writer([out](const char* s, std::size_t n) { return std::fwrite(s, 1, n, out) == n; }, -1, size)
{
    out_ = out;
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
    // A piece larger than the block goes straight out, skipping the copy,
    // after the few bytes that the block kept.
    drain();
    if (!failed_)
        put_out(s, n);
}

void writer::put_out(const char* s, std::size_t n)
{
    if (!write_(s, n))
        failed_ = true;
    else if (at_ >= 0)
        at_ += static_cast<long long>(n);
}

void writer::drain()
{
    if (used_ && !failed_)
        put_out(buf_.get(), used_);
    used_ = 0;
}

void writer::hand_over_block()
{
    if (!used_ || failed_)
        return;
    // Where the file's position is known, a block ends on a page boundary
    // of the file and the bytes past it wait for the next: the next block
    // then starts on a page boundary in memory and in the file, which the
    // kernel copies fastest.
    std::size_t keep = at_ >= 0 ? static_cast<std::size_t>(at_ + static_cast<long long>(used_)) % page_block::page : 0;
    if (keep >= used_)
        keep = 0;
    put_out(buf_.get(), used_ - keep);
    if (failed_)
        return;
    std::memmove(buf_.get(), buf_.get() + used_ - keep, keep);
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
