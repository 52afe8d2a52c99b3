// The tests' own reference for the DOS writer and reader, written the
// plain way.
#ifndef TESTS_STORED_TEXT_H
#define TESTS_STORED_TEXT_H

#include "dos_text.h"

#include <cstring>
#include <string>
#include <vector>

// The text as the writer stores it, every line feed as CR LF.
inline std::string stored(const std::string& text)
{
    std::string raw;
    for (char c : text) {
        if (c == '\n')
            raw += '\r';
        raw += c;
    }
    return raw;
}

// The bytes as the reader keeps them: nothing from the first Ctrl-Z on,
// and every carriage return dropped.
inline std::string read_back(const std::string& raw)
{
    std::string kept;
    for (char c : raw.substr(0, raw.find(dos_text::ctrl_z)))
        if (c != '\r')
            kept += c;
    return kept;
}

// Where a writer's blocks go in a test: it keeps every block written to
// it, as the file they go to would have them, the file standing at at
// before them.
class recording_sink {
public:
    explicit recording_sink(long long at = 0) : at(at) {}

    dos_text::block_write write()
    {
        return [this](const char* block, std::size_t n) {
            text.append(block, n);
            ends.push_back(at + static_cast<long long>(text.size()));
            return true;
        };
    }

    const long long at;
    std::string text;
    std::vector<long long> ends;  // where the file stands after each block
};

#endif
