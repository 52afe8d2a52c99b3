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

// Length of the escape sequence an author wrote at s (which holds a
// backslash), or 0 when the backslash starts none.
std::size_t author_escape_length(const char* s)
{
    char c = s[1];
    if (c != '\0' && std::strchr("ntvbrfa\\?'\"", c))
        return 2;
    if (is_octal(c))
        return 2;
    if (c == 'x' && is_hex(s[2]))
        return 2;
    return 0;
}

}  // namespace

std::string escape_c_string(const char* text)
{
    std::string out;
    out.reserve(std::strlen(text) + 8);
    char previous = '\0';
    for (const char* s = text; *s; ++s) {
        char c = *s;
        if (c == '\\') {
            if (std::size_t n = author_escape_length(s)) {
                out.append(s, n);
                s += n - 1;
                previous = *s;
                continue;
            }
            out += "\\\\";
        } else if (c == '"') {
            out += "\\\"";
        } else if (c == '?' && previous == '?') {
            // Never leave "??" in the source, where it could start a trigraph.
            out += "\\?";
        } else {
            out += c;
        }
        previous = c;
    }
    return out;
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

}  // namespace

std::string unescape_c_string(const std::string& literal)
{
    // Reads the literal's body as a C compiler does.
    std::string out;
    const std::size_t n = literal.size();
    for (std::size_t i = 0; i < n; ++i) {
        if (literal[i] != '\\' || i + 1 == n) {
            out += literal[i];
            continue;
        }
        char e = literal[++i];
        unsigned v = 0;
        if (is_octal(e)) {
            for (std::size_t k = 0; k < 3 && i < n && is_octal(literal[i]); ++k, ++i)
                v = v * 8 + static_cast<unsigned>(literal[i] - '0');
            --i;
            out += static_cast<char>(v & 0xFF);
        } else if (e == 'x') {
            for (; i + 1 < n && is_hex(literal[i + 1]); ++i) {
                char h = literal[i + 1];
                v = v * 16 + static_cast<unsigned>(h <= '9' ? h - '0' : (h | 0x20) - 'a' + 10);
            }
            out += static_cast<char>(v & 0xFF);
        } else {
            out += simple_escape(e);
        }
    }
    return out;
}
