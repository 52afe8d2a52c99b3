// C string literals: the one escaper, and its reverse.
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

// Length of the escape an author wrote at s (which holds a backslash) when
// C reads it as one byte, or 0 when it does not.  C reads up to three
// octal digits, and every hex digit after \x.
std::size_t author_escape_length(const char* s)
{
    char c = s[1];
    if (c != '\0' && std::strchr("ntvbrf\\?'\"", c))
        return 2;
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
        return 0;
    }
    return value <= 0xFF ? n : 0;
}

}  // namespace

std::string escape_c_string(const char* text)
{
    std::string out;
    out.reserve(std::strlen(text) + 8);
    append_c_string(out, text);
    return out;
}

void append_c_string(std::string& out, const char* text)
{
    const std::size_t start = out.size();
    for (const char* s = text; *s; ++s) {
        char c = *s;
        if (c == '\\') {
            if (s[1] == 'a') {
                // The alert escape is younger than some DOS compilers,
                // which stop at it; its byte reads the same everywhere.
                append_octal(out, '\a');
                ++s;
            } else if (std::size_t n = author_escape_length(s)) {
                out.append(s, n);
                s += n - 1;
            } else {
                out += "\\\\";
            }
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

namespace {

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

// C's first translation phase: each trigraph becomes its byte.
std::string replace_trigraphs(const std::string& body)
{
    static const char from[] = "=(/)'<!>-";
    static const char to[] = "#[\\]^{|}~";
    std::string out;
    for (std::size_t i = 0; i < body.size(); ++i) {
        const char* at = i + 2 < body.size() && body[i] == '?' && body[i + 1] == '?'
                             ? std::strchr(from, body[i + 2])
                             : nullptr;
        if (at && *at) {
            out += to[at - from];
            i += 2;
        } else {
            out += body[i];
        }
    }
    return out;
}

}  // namespace

std::string unescape_c_string(const std::string& literal)
{
    // Reads the literal's body as a C89 compiler does.
    const std::string body = replace_trigraphs(literal);
    std::string out;
    const std::size_t n = body.size();
    for (std::size_t i = 0; i < n; ++i) {
        if (body[i] != '\\' || i + 1 == n) {
            out += body[i];
            continue;
        }
        char e = body[++i];
        unsigned v = 0;
        if (is_octal(e)) {
            for (std::size_t k = 0; k < 3 && i < n && is_octal(body[i]); ++k, ++i)
                v = v * 8 + static_cast<unsigned>(body[i] - '0');
            --i;
            out += static_cast<char>(v & 0xFF);
        } else if (e == 'x') {
            for (; i + 1 < n && is_hex(body[i + 1]); ++i)
                v = v * 16 + hex_value(body[i + 1]);
            out += static_cast<char>(v & 0xFF);
        } else {
            out += simple_escape(e);
        }
    }
    return out;
}

std::string literal_bytes(const char* text)
{
    return unescape_c_string(escape_c_string(text));
}
