// The tests' own reference for the DOS writer, written the plain way.
#ifndef STORED_TEXT_H
#define STORED_TEXT_H

#include <string>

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

#endif
