// The C table emitter: the generated file's preamble, then every entry as
// one struct pull definition, each after the entries that it names, the
// root last; and the header that declares the root.
#ifndef BARFORGE_EMITTER_H
#define BARFORGE_EMITTER_H

namespace dos_text {
class writer;
}
class built_menu;

// Writes the whole generated file for a built menu.
void emit_tables(const built_menu& menu, dos_text::writer& out);

// Writes the header that declares the tables' root for the host: plain
// C89, and needing no host header before it.
void emit_header(const built_menu& menu, dos_text::writer& out);

#endif
