// Reading and writing text in the DOS convention, for both tools.
//
// Reading: every carriage return is dropped and a Ctrl-Z byte ends the
// input.  Writing: every line feed goes out as carriage return, line feed.
// Both sides work on large blocks so that a long file costs little more
// than a plain copy, and both keep a sticky error flag that the caller
// checks once at the end.
#ifndef DOS_TEXT_H
#define DOS_TEXT_H

#include <cstddef>
#include <cstdio>
#include <cstring>
#include <functional>
#include <memory>
#include <utility>

namespace dos_text {

constexpr char ctrl_z = 0x1A;

// A set of bytes held as a few closed ranges, the form in which the
// writer's vector pass tests a whole block of them at once.
struct byte_ranges {
    struct range {
        unsigned char low, high;
    };
    static constexpr int most = 4;
    range ranges[most] = {};
    int count = 0;

    constexpr bool has(unsigned char b) const
    {
        for (int i = 0; i < count; ++i)
            if (b >= ranges[i].low && b <= ranges[i].high)
                return true;
        return false;
    }
};

class reader {
public:
    // The block lives on the heap: the tools must run with a small stack.
    explicit reader(std::FILE* in) : in_(in), buf_(new char[block]) {}
    reader(const reader&) = delete;
    reader& operator=(const reader&) = delete;

    // The next byte, or -1 at the end of the input or after a read error.
    int get()
    {
        if (pos_ == end_ && !refill(1))
            return -1;
        return static_cast<unsigned char>(buf_[pos_++]);
    }

    // Make at least n bytes (n <= block) available unless the input ends
    // first; returns how many are available.
    std::size_t ensure(std::size_t n)
    {
        if (end_ - pos_ < n)
            refill(n);
        return end_ - pos_;
    }

    // The bytes read but not yet taken.
    const char* data() const { return buf_.get() + pos_; }
    std::size_t available() const { return end_ - pos_; }
    void consume(std::size_t n) { pos_ += n; }

    // True once the underlying stream reported an error.
    bool failed() const { return failed_; }

    static constexpr std::size_t block = 1 << 20;

private:
    bool refill(std::size_t wanted);

    std::FILE* in_;
    std::unique_ptr<char[]> buf_;
    std::size_t pos_ = 0;
    std::size_t end_ = 0;
    bool at_end_ = false;
    bool failed_ = false;
};

// How the writer widens line feeds to CR LF: a byte at a time, or 64
// bytes a step with a line feed found by a vector compare and widened a
// byte at a time, by byte shuffles (SSSE3), or by byte expansion
// (AVX-512 VBMI2).  All give the same bytes.  A writer must be given one
// that processor_has.
enum class widening { bytes, bytewise, shuffles, expansion };
bool processor_has(widening how);
// The fastest the processor has.
widening fastest_widening();

class writer {
public:
    explicit writer(std::FILE* out, widening how = fastest_widening())
        : out_(out), buf_(new char[block]), widening_(how)
    {
    }
    writer(const writer&) = delete;
    writer& operator=(const writer&) = delete;

    // Writes n bytes, each line feed among them as CR LF.
    void write(const char* s, std::size_t n) { write_text(s, n, nullptr); }
    // Writes n bytes the same way, but only up to and including the first
    // line feed whose next byte (among the n) is one of starts; returns
    // how many it took (all n once a write has failed).  Finding those
    // lines costs next to nothing beside the copy, whatever the lines hold.
    std::size_t write_lines(const char* s, std::size_t n, const byte_ranges& starts)
    {
        return write_text(s, n, &starts);
    }
    // Writes a zero-terminated string the same way.
    void put(const char* s);
    // Writes n bytes that hold no line feed, then a line end.
    void put_line(const char* s, std::size_t n)
    {
        // Short lines are the common case: copy them in one go.
        if (n + 2 <= block - used_ && !failed_) {
            std::memcpy(buf_.get() + used_, s, n);
            buf_[used_ + n] = '\r';
            buf_[used_ + n + 1] = '\n';
            used_ += n + 2;
            return;
        }
        append(s, n);
        append("\r\n", 2);
    }
    // Writes n bytes that hold no line feed.
    void put_raw(const char* s, std::size_t n) { append(s, n); }
    // Hands everything buffered to the stream and flushes it; false when
    // this or any earlier write failed.
    bool flush();
    // Called each time the writer hands what it holds to the stream to
    // make room (a full block, in write and write_lines), but not at the
    // flush: its owner can start those bytes on their way to the disk
    // while the next are made.
    void after_each_block(std::function<void()> hook) { after_block_ = std::move(hook); }
    bool failed() const { return failed_; }

    static constexpr std::size_t block = 1 << 20;

private:
    std::size_t write_text(const char* s, std::size_t n, const byte_ranges* starts);
    void append(const char* s, std::size_t n);
    void drain();
    void hand_over_block();

    std::FILE* out_;
    std::unique_ptr<char[]> buf_;
    std::size_t used_ = 0;
    bool failed_ = false;
    widening widening_;
    std::function<void()> after_block_;
};

}  // namespace dos_text

#endif
