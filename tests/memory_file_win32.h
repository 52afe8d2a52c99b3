// The streams of memory_file.h on Windows, which has neither fmemopen nor
// open_memstream: a temporary file that goes when it is closed stands in.
#ifndef TESTS_MEMORY_FILE_WIN32_H
#define TESTS_MEMORY_FILE_WIN32_H

#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#include <fcntl.h>
#include <io.h>

#include <cstdio>
#include <stdexcept>
#include <string>

inline std::FILE* temporary_stream()
{
    char folder[MAX_PATH + 1];
    char name[MAX_PATH + 1];
    if (GetTempPathA(sizeof folder, folder) == 0 || GetTempFileNameA(folder, "mem", 0, name) == 0)
        throw std::runtime_error("no temporary file");
    HANDLE h = CreateFileA(name, GENERIC_READ | GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                           FILE_ATTRIBUTE_TEMPORARY | FILE_FLAG_DELETE_ON_CLOSE, nullptr);
    int fd = h == INVALID_HANDLE_VALUE ? -1 : _open_osfhandle(reinterpret_cast<intptr_t>(h), _O_BINARY | _O_RDWR);
    std::FILE* file = fd < 0 ? nullptr : _fdopen(fd, "w+b");
    if (!file)
        throw std::runtime_error("no temporary file");
    return file;
}

// A read stream over a copy of bytes.
class input_bytes {
public:
    explicit input_bytes(const std::string& bytes) : file_(temporary_stream())
    {
        std::fwrite(bytes.data(), 1, bytes.size(), file_);
        std::rewind(file_);
    }
    ~input_bytes() { std::fclose(file_); }
    input_bytes(const input_bytes&) = delete;
    input_bytes& operator=(const input_bytes&) = delete;
    std::FILE* get() const { return file_; }

private:
    std::FILE* file_;
};

// A write stream; text() gives what has been written.
class output_bytes {
public:
    output_bytes() : file_(temporary_stream()) {}
    ~output_bytes() { std::fclose(file_); }
    output_bytes(const output_bytes&) = delete;
    output_bytes& operator=(const output_bytes&) = delete;
    std::FILE* get() const { return file_; }
    std::string text()
    {
        std::fflush(file_);
        long end = std::ftell(file_);
        std::string bytes(static_cast<std::size_t>(end), '\0');
        std::rewind(file_);
        bytes.resize(std::fread(&bytes[0], 1, bytes.size(), file_));
        std::fseek(file_, end, SEEK_SET);
        return bytes;
    }

private:
    std::FILE* file_;
};

#endif
