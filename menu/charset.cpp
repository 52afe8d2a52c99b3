/*
 * Converts between code page 437 bytes, Unicode code points and UTF-8. A single table, indexed by
 * byte, answers what a byte shows; the reverse lookup searches a sorted list derived from that
 * same table, so the two directions cannot drift apart. To turn UTF-8 into host bytes, text goes
 * through decode_utf8 one character at a time and each code point through cp437_byte; the way back
 * is cp437_character, then append_utf8. Failure is reported in the result, as an empty optional or
 * a length of 0.
 */
#include "charset.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdio>

namespace {

// What each byte shows on the host's screen.
constexpr char16_t cp437[256] = {
    0x0000, 0x263A, 0x263B, 0x2665, 0x2666, 0x2663, 0x2660, 0x2022, 0x25D8, 0x25CB, 0x25D9, 0x2642, 0x2640,
    0x266A, 0x266B, 0x263C, 0x25BA, 0x25C4, 0x2195, 0x203C, 0x00B6, 0x00A7, 0x25AC, 0x21A8, 0x2191, 0x2193,
    0x2192, 0x2190, 0x221F, 0x2194, 0x25B2, 0x25BC,
    ' ', '!', '"', '#', '$', '%', '&', '\'', '(', ')', '*', '+', ',', '-', '.', '/',
    '0', '1', '2', '3', '4', '5', '6', '7', '8', '9', ':', ';', '<', '=', '>', '?',
    '@', 'A', 'B', 'C', 'D', 'E', 'F', 'G', 'H', 'I', 'J', 'K', 'L', 'M', 'N', 'O',
    'P', 'Q', 'R', 'S', 'T', 'U', 'V', 'W', 'X', 'Y', 'Z', '[', '\\', ']', '^', '_',
    '`', 'a', 'b', 'c', 'd', 'e', 'f', 'g', 'h', 'i', 'j', 'k', 'l', 'm', 'n', 'o',
    'p', 'q', 'r', 's', 't', 'u', 'v', 'w', 'x', 'y', 'z', '{', '|', '}', '~',
    0x2302,  // 127
    0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7, 0x00EA, 0x00EB, 0x00E8,
    0x00EF, 0x00EE, 0x00EC, 0x00C4, 0x00C5, 0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2,
    0x00FB, 0x00F9, 0x00FF, 0x00D6, 0x00DC, 0x00A2, 0x00A3, 0x00A5, 0x20A7, 0x0192, 0x00E1,
    0x00ED, 0x00F3, 0x00FA, 0x00F1, 0x00D1, 0x00AA, 0x00BA, 0x00BF, 0x2310, 0x00AC, 0x00BD,
    0x00BC, 0x00A1, 0x00AB, 0x00BB, 0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x2561, 0x2562,
    0x2556, 0x2555, 0x2563, 0x2551, 0x2557, 0x255D, 0x255C, 0x255B, 0x2510, 0x2514, 0x2534,
    0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F, 0x255A, 0x2554, 0x2569, 0x2566, 0x2560,
    0x2550, 0x256C, 0x2567, 0x2568, 0x2564, 0x2565, 0x2559, 0x2558, 0x2552, 0x2553, 0x256B,
    0x256A, 0x2518, 0x250C, 0x2588, 0x2584, 0x258C, 0x2590, 0x2580, 0x03B1, 0x00DF, 0x0393,
    0x03C0, 0x03A3, 0x03C3, 0x00B5, 0x03C4, 0x03A6, 0x0398, 0x03A9, 0x03B4, 0x221E, 0x03C6,
    0x03B5, 0x2229, 0x2261, 0x00B1, 0x2265, 0x2264, 0x2320, 0x2321, 0x00F7, 0x2248, 0x00B0,
    0x2219, 0x00B7, 0x221A, 0x207F, 0x00B2, 0x25A0, 0x00A0};
// An initializer one entry short would still compile, with zero in the last place; checking both
// ends of the high half catches such a slip.
static_assert(cp437['~'] == '~' && cp437[127] == 0x2302 && cp437[255] == 0x00A0, "one character for each byte");

// The bytes whose glyph is no ASCII character (1 to 31, 127 to 255), by
// the character they show, for a binary search.
struct glyph_byte {
    char16_t character;
    unsigned char byte;
};
// Must equal the number of bytes the loop below accepts, since that loop writes without a bounds
// check.
constexpr std::size_t glyph_bytes = 31 + 129;

std::array<glyph_byte, glyph_bytes> glyphs_by_character()
{
    std::array<glyph_byte, glyph_bytes> list{};
    std::size_t n = 0;
    // Byte 0 is left out because cp437_byte answers U+0000 before it searches.
    for (unsigned b = 1; b < 256; ++b)
        if (b < 32 || b >= 127)
            list[n++] = {cp437[b], static_cast<unsigned char>(b)};
    std::sort(list.begin(), list.end(),
              [](const glyph_byte& a, const glyph_byte& b) { return a.character < b.character; });
    return list;
}

}  // namespace

std::optional<input_charset> input_charset_named(std::string name)
{
    // The cast matters: tolower is undefined for a negative char other than EOF.
    for (char& c : name)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (name == "utf-8" || name == "utf8")
        return input_charset::utf8;
    if (name == "cp437" || name == "ibm437" || name == "437")
        return input_charset::cp437;
    return std::nullopt;
}

char32_t cp437_character(unsigned char b)
{
    return cp437[b];
}

std::optional<unsigned char> cp437_byte(char32_t c)
{
    // Answers U+007F with byte 127, although the table shows that byte as U+2302; so both
    // characters map to 127.
    if (c < 0x80)
        return static_cast<unsigned char>(c);
    // Built and sorted once, on the first call that gets past ASCII.
    static const std::array<glyph_byte, glyph_bytes> by_character = glyphs_by_character();
    auto at = std::lower_bound(by_character.begin(), by_character.end(), c,
                               [](const glyph_byte& g, char32_t wanted) { return g.character < wanted; });
    // The search stops at the first character not below c, which may be another one: U+20AC stops
    // at U+2190 and yields nothing.
    if (at == by_character.end() || at->character != c)
        return std::nullopt;
    return at->byte;
}

utf8_character decode_utf8(std::string_view text, std::size_t at)
{
    // Reads 0 past the end; as 0 is no continuation byte, a sequence cut short fails in the loop
    // below without a length test.
    auto byte = [text](std::size_t i) { return i < text.size() ? static_cast<unsigned char>(text[i]) : 0u; };
    unsigned c = byte(at);
    if (c < 0x80)
        return {c, at < text.size() ? 1u : 0u};
    // Leads 0xC0 and 0xC1 could begin only overlong forms, so they get 0 as stray continuations
    // do.
    std::size_t length = c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : c >= 0xC2 ? 2 : 0;
    if (length == 0 || c > 0xF4)
        return {0, 0};
    // Keeps the lead's payload bits: E2 82 AC gives 2, then 0x82, then 0x20AC.
    char32_t code = c & (0x7F >> length);
    for (std::size_t k = 1; k < length; ++k) {
        unsigned next = byte(at + k);
        if ((next & 0xC0) != 0x80)
            return {0, 0};
        code = code << 6 | (next & 0x3F);
    }
    // Two bytes need no test here, since a lead of at least 0xC2 already gives 0x80 or more.
    bool shortest = length == 2 || (length == 3 && code >= 0x800) || (length == 4 && code >= 0x10000);
    bool surrogate = code >= 0xD800 && code <= 0xDFFF;
    if (!shortest || surrogate || code > 0x10FFFF)
        return {0, 0};
    return {code, length};
}

void append_utf8(std::string& out, char32_t c)
{
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        // U+00E9 becomes C3 A9.
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

std::string unicode_name(char32_t c)
{
    // Room for "U+", eight hex digits and the terminator, the most a 32-bit value needs.
    char name[16];
    std::snprintf(name, sizeof name, "U+%04lX", static_cast<unsigned long>(c));
    return name;
}
