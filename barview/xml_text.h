// Text as XML and HTML character data, in one home: the host's code page
// 437 bytes as the glyphs they show, and this machine's UTF-8 names.
#ifndef BARVIEW_XML_TEXT_H
#define BARVIEW_XML_TEXT_H

#include <cstddef>
#include <string>

// A text as XML or HTML character data: markup characters escaped, and
// every byte from 1 to 31, 127 and 128 to 255 as the code page 437 glyph
// it stands for.
std::string xml_text(const std::string& text);
// The glyphs a UTF-8 text takes: its bytes other than continuations.
std::size_t glyph_count(const std::string& utf8);
// A name of this machine's, such as a file name, as XML character data:
// UTF-8 as written, markup characters escaped, and each byte that is no
// part of valid UTF-8 as U+FFFD.
std::string xml_utf8_text(const std::string& text);

#endif
