// The one escaper of C string literals, and what the literals it writes
// hold, both from one reading of the escapes an author writes.
#include "c_string.h"

#include <cstring>

namespace {

bool is_octal(char c)
{
    return c >= '0' && c <= '7';
}

bool is_hex(char c)
{
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

unsigned hex_value(char c)
{
    return static_cast<unsigned>(c <= '9' ? c - '0' : (c | 0x20) - 'a' + 10);
}

// Control bytes and DEL: compilers may drop them raw (a 16-bit DOS
// compiler does), so they are written as escapes.  Tab is in C's basic
// source character set and stays raw.
bool needs_octal(unsigned char c)
{
    return (c < 32 && c != '\t') || c == 127;
}

// Three digits always, so that a digit after the escape is never read as
// part of it.
void append_octal(std::string& out, unsigned char c)
{
    out += '\\';
    out += static_cast<char>('0' + (c >> 6));
    out += static_cast<char>('0' + ((c >> 3) & 7));
    out += static_cast<char>('0' + (c & 7));
}

// An escape an author wrote that C reads as one byte: how long it is and
// the byte it stands for; length 0 when C would not read the backslash so.
// C reads up to three octal digits, and every hex digit after \x.
struct author_escape {
    std::size_t length;
    char value;
};

char simple_escape(char e)
{
    switch (e) {
    case 'n': return '\n';
    case 't': return '\t';
    case 'v': return '\v';
    case 'b': return '\b';
    case 'r': return '\r';
    case 'f': return '\f';
    case 'a': return '\a';
    default: return e;  // \\ \? \' \"
    }
}

// s holds a backslash.
author_escape read_author_escape(const char* s)
{
    char c = s[1];
    if (c != '\0' && std::strchr("ntvbrfa\\?'\"", c))
        return {2, simple_escape(c)};
    std::size_t n = 1;
    unsigned value = 0;
    if (is_octal(c)) {
        for (; n <= 3 && is_octal(s[n]); ++n)
            value = value * 8 + static_cast<unsigned>(s[n] - '0');
    } else if (c == 'x' && is_hex(s[2])) {
        for (n = 2; is_hex(s[n]); ++n)
            if (value <= 0xFF)
                value = value * 16 + hex_value(s[n]);
    } else {
        return {0, 0};
    }
    if (value > 0xFF)
        return {0, 0};
    return {n, static_cast<char>(value)};
}

}  // namespace

void append_c_string(std::string& out, const char* text)
{
    const std::size_t start = out.size();
    for (const char* s = text; *s; ++s) {
        char c = *s;
        if (c == '\\') {
            author_escape e = read_author_escape(s);
            if (e.length == 0) {
                out += "\\\\";
                continue;
            }
            if (s[1] == 'a')
                // The alert escape is younger than some DOS compilers,
                // which stop at it; its byte reads the same everywhere.
                append_octal(out, '\a');
            else
                out.append(s, e.length);
            s += e.length - 1;
        } else if (c == '"') {
            out += "\\\"";
        } else if (c == '?' && out.size() > start && out.back() == '?') {
            // Never leave "??" in the source, where it could start a trigraph.
            out += "\\?";
        } else if (needs_octal(static_cast<unsigned char>(c))) {
            append_octal(out, static_cast<unsigned char>(c));
        } else {
            out += c;
        }
    }
}

std::string shown_bytes(const char* text)
{
    std::string out;
    for (const char* s = text; *s; ++s) {
        author_escape e = *s == '\\' ? read_author_escape(s) : author_escape{0, 0};
        out += e.length ? e.value : *s;
        if (e.length)
            s += e.length - 1;
    }
    return out;
}
