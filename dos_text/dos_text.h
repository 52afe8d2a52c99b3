// Reading and writing text in the DOS convention, for both tools.
//
// Reading: every carriage return is dropped and a Ctrl-Z byte ends the
// input.  Writing: every line feed goes out as carriage return, line feed.
// Both sides work on large blocks so that a long file costs little more
// than a plain copy, and both keep a sticky error flag that the caller
// checks once at the end.
#ifndef DOS_TEXT_DOS_TEXT_H
#define DOS_TEXT_DOS_TEXT_H

#include <csignal>
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <functional>
#include <memory>
#include <new>

namespace dos_text {

constexpr char ctrl_z = 0x1A;

// A block on the heap (the tools must run with a small stack) that starts
// on a page boundary: the kernel copies into and out of such a block about
// twice as fast as into one a few bytes past the boundary.
class page_block {
public:
    static constexpr std::size_t page = 4096;
    explicit page_block(std::size_t size) : bytes_(static_cast<char*>(::operator new[](size, alignment))) {}
    char* get() const { return bytes_.get(); }
    char& operator[](std::size_t i) const { return bytes_.get()[i]; }

private:
    static constexpr std::align_val_t alignment{page};
    struct release {
        void operator()(char* p) const { ::operator delete[](p, alignment); }
    };
    std::unique_ptr<char[], release> bytes_;
};

// The block of a reader or writer for files that are mostly small, as the
// menu tools' are: the heap hands it out again, so its few pages are
// faulted in once, where a large block is mapped fresh for every run.
constexpr std::size_t small_block = 1 << 16;

// Where a reader's blocks come from when not from a stream: reads up to n
// bytes into bytes, and says how many, 0 at the end, -1 on failure.
using block_read = std::function<long(char* bytes, std::size_t n)>;

// A stream's read, in that shape.
long read_block(std::FILE* in, char* bytes, std::size_t n);

class reader {
public:
    // A block of size bytes (at most block).  Once *stop is set (a signal
    // noted) the reader reads no more: a source that is a pipe could keep
    // the next read waiting.
    explicit reader(std::FILE* in, std::size_t size = block, const volatile std::sig_atomic_t* stop = nullptr);
    // The same, each block read with read, which sees the same stop.
    reader(block_read read, std::size_t size, const volatile std::sig_atomic_t* stop)
        : read_(std::move(read)), size_(size), buf_(size), stop_(stop)
    {
    }
    reader(const reader&) = delete;
    reader& operator=(const reader&) = delete;

    // Make at least n bytes (n at most the block's size) available unless
    // the input ends first; returns how many are available.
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

    block_read read_;
    std::size_t size_;
    page_block buf_;
    const volatile std::sig_atomic_t* stop_;
    std::size_t pos_ = 0;
    std::size_t end_ = 0;
    bool at_end_ = false;
    bool failed_ = false;
};

// Passes over a UTF-8 byte order mark at the reader's cursor, which an
// editor may put before a file's first line and which is no part of the
// text; whether there was one.
bool skip_utf8_bom(reader& in);

// Where a writer's blocks go when not to a stream: writes all n bytes, or
// says it could not.
using block_write = std::function<bool(const char* bytes, std::size_t n)>;

class writer {
public:
    // A block of size bytes, handed to the stream each time it is full.
    explicit writer(std::FILE* out, std::size_t size = block);
    // The same, each block handed to write, for a file that stands at byte
    // at before the first.
    writer(block_write write, long long at, std::size_t size = block)
        : write_(std::move(write)), size_(size), buf_(size), at_(at)
    {
    }
    writer(const writer&) = delete;
    writer& operator=(const writer&) = delete;

    // Writes n bytes, each line feed among them as CR LF.
    void write(const char* s, std::size_t n);
    // Writes a zero-terminated string the same way.
    void put(const char* s) { write(s, std::strlen(s)); }
    // Writes n bytes that hold no line feed, then a line end.
    void put_line(const char* s, std::size_t n)
    {
        // Short lines are the common case: copy them in one go.
        if (n + 2 <= size_ - used_ && !failed_) {
            std::memcpy(buf_.get() + used_, s, n);
            buf_[used_ + n] = '\r';
            buf_[used_ + n + 1] = '\n';
            used_ += n + 2;
            return;
        }
        append(s, n);
        append("\r\n", 2);
    }

    // Hands everything buffered to the stream and flushes it; false when
    // this or any earlier write failed.
    bool flush();
    bool failed() const { return failed_; }

    static constexpr std::size_t block = 1 << 20;

private:
    void append(const char* s, std::size_t n);
    void drain();
    void hand_over_block();
    void put_out(const char* s, std::size_t n);

    std::FILE* out_ = nullptr;
    block_write write_;
    std::size_t size_;
    page_block buf_;
    std::size_t used_ = 0;
    long long at_ = -1;  // where the file stands past what was handed over, where known
    bool failed_ = false;
};

}  // namespace dos_text

#endif
