#include "xml_text.h"

#include "charset.h"

namespace {

// Markup characters as their entities; false for any other byte.
bool append_markup(std::string& out, unsigned char c)
{
    switch (c) {
    case '&': out += "&amp;"; return true;
    case '<': out += "&lt;"; return true;
    case '>': out += "&gt;"; return true;
    case '"': out += "&quot;"; return true;
    default: return false;
    }
}

// The bytes of the valid UTF-8 character at text[at], or 0: a stray or
// overlong sequence, a surrogate, and the bytes XML forbids (below 32,
// other than tab) are none.
std::size_t utf8_length(const std::string& text, std::size_t at)
{
    utf8_character c = decode_utf8(text, at);
    return c.code < 32 && c.code != '\t' ? 0 : c.length;
}

}  // namespace

std::string xml_text(const std::string& text)
{
    std::string out;
    for (unsigned char c : text) {
        if (append_markup(out, c))
            continue;
        if (c < 32 || c >= 127)
            append_utf8(out, cp437_character(c));
        else
            out += static_cast<char>(c);
    }
    return out;
}

std::size_t glyph_count(const std::string& utf8)
{
    std::size_t glyphs = 0;
    for (unsigned char c : utf8)
        glyphs += (c & 0xC0) != 0x80;
    return glyphs;
}

std::string xml_utf8_text(const std::string& text)
{
    std::string out;
    for (std::size_t i = 0; i < text.size();) {
        auto c = static_cast<unsigned char>(text[i]);
        std::size_t length = utf8_length(text, i);
        if (length == 0) {
            append_utf8(out, 0xFFFD);
            ++i;
        } else if (!append_markup(out, c)) {
            out.append(text, i, length);
        }
        i += length;
    }
    return out;
}
