// The characters of the host's screen, code page 437, and the UTF-8 that
// editors save: the one table of what each of the 256 bytes shows, used
// both to store a UTF-8 outline in the host's bytes and to draw them.
#ifndef MENU_CHARSET_H
#define MENU_CHARSET_H

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

// How the outline's bytes are read: as code page 437, the host's own
// bytes stored as they stand, or as UTF-8, each character stored as its
// code page 437 byte.
enum class input_charset { cp437, utf8 };

// utf-8 or cp437, as --input-charset takes them (gcc's -finput-charset
// spellings, in any case); nothing for another name.
std::optional<input_charset> input_charset_named(std::string name);

// The character byte b shows on the host's screen.  The bytes 1 to 31 and
// 127 show glyphs as every other byte does; byte 0 stands for U+0000.
char32_t cp437_character(unsigned char b);

// The byte that shows c: an ASCII character (control characters
// included) is its own byte, any other the byte that shows it; nothing
// when code page 437 has no such character.
std::optional<unsigned char> cp437_byte(char32_t c);

// One character of UTF-8: its code point and how many bytes it takes,
// length 0 when the bytes at hand start none (a stray continuation, an
// overlong form, a surrogate, a sequence cut short or past U+10FFFF).
struct utf8_character {
    char32_t code;
    std::size_t length;
};
utf8_character decode_utf8(std::string_view text, std::size_t at);

// Appends c to out as UTF-8.
void append_utf8(std::string& out, char32_t c);

// "U+20AC": a character as Unicode names it.
std::string unicode_name(char32_t c);

#endif
