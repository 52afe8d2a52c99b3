// The tests' own reference for the DOS writer and reader, written the
// plain way.
#ifndef STORED_TEXT_H
#define STORED_TEXT_H

#include "dos_text.h"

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

#endif
