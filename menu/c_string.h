// C string literals, both ways, in one home.
#ifndef BARFORGE_C_STRING_H
#define BARFORGE_C_STRING_H

#include <string>

// The text as it must stand between the double quotes so that the literal
// holds exactly what the author meant and ends where it should.
std::string escape_c_string(const char* text);
// The same, appended to out.
void append_c_string(std::string& out, const char* text);

// The bytes that a literal's body (the part between the quotes) holds once
// a C compiler has read it: what the host will show.
std::string unescape_c_string(const std::string& literal);

// The bytes that the literal written for text holds: what the host will
// show, which stops at a NUL that an escape may put there.
std::string literal_bytes(const char* text);

#endif
