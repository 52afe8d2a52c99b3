// C string literals in one home: the literal written for an outline text,
// and the bytes that literal holds, which is what the host will show.
#ifndef MENU_C_STRING_H
#define MENU_C_STRING_H

#include <string>

// Appends the text as it must stand between the double quotes, so that the
// literal holds exactly what the author meant and ends where it should.
// The escapes the author wrote that C reads as one byte stand as written.
void append_c_string(std::string& out, const char* text);

// The bytes that the literal written for text holds once a C compiler has
// read it: what the host will show, up to a NUL that an escape may put
// there.
std::string shown_bytes(const char* text);

#endif
