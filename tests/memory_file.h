// Streams over memory for the unit tests.
#ifndef TESTS_MEMORY_FILE_H
#define TESTS_MEMORY_FILE_H

#ifdef _WIN32
#include "memory_file_win32.h"
#else

#include <cstdio>
#include <cstdlib>
#include <string>

// A read stream over a copy of bytes; the copy lives as long as the object.
class input_bytes {
public:
    explicit input_bytes(const std::string& bytes) : bytes_(bytes)
    {
        // fmemopen refuses a zero size; an empty stream is a stream at its end.
        file_ = bytes_.empty() ? std::fopen("/dev/null", "rb")
                               : fmemopen(&bytes_[0], bytes_.size(), "rb");
    }
    ~input_bytes() { std::fclose(file_); }
    input_bytes(const input_bytes&) = delete;
    input_bytes& operator=(const input_bytes&) = delete;
    std::FILE* get() const { return file_; }

private:
    std::string bytes_;
    std::FILE* file_;
};

// A write stream into memory; text() gives what has been flushed.
class output_bytes {
public:
    output_bytes() { file_ = open_memstream(&data_, &size_); }
    ~output_bytes()
    {
        std::fclose(file_);
        std::free(data_);
    }
    output_bytes(const output_bytes&) = delete;
    output_bytes& operator=(const output_bytes&) = delete;
    std::FILE* get() const { return file_; }
    std::string text()
    {
        std::fflush(file_);
        return std::string(data_, size_);
    }

private:
    char* data_ = nullptr;
    std::size_t size_ = 0;
    std::FILE* file_;
};

#endif
#endif
