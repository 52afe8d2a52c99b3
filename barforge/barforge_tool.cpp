/*
 * Describes barforge as one tool_usage: its usage text and two writers, for the tables and the
 * --header file, that send a built menu through a dos_text writer.
 */
#include "barforge_tool.h"

#include "dos_text.h"
#include "emitter.h"
#include "menu.h"

namespace {

bool write_tables(const built_menu& menu, std::FILE* out)
{
    dos_text::writer table(out, dos_text::small_block);
    emit_tables(menu, table);
    // The emitter returns nothing, so this result alone tells the caller whether writing failed.
    return table.flush();
}

bool write_header(const built_menu& menu, std::FILE* out)
{
    dos_text::writer header(out, dos_text::small_block);
    emit_header(menu, header);
    return header.flush();
}

tool_output tables_for(const std::string&)
{
    return {"the table", write_tables};
}

}  // namespace

const tool_usage& barforge_tool()
{
    // Static because callers get a reference that must outlive the call; built once, on the first
    // call.
    static const tool_usage usage = {"barforge",
                                     "Usage: barforge infile.txt outfile.c\n"
                                     "   creates a c file with menu data structures suggested by\n"
                                     "   what's in infile.txt\n",
                                     tables_for,
                                     {{"--header", "   --header FILE  write to FILE a C header that declares the root\n",
                                       {"the header", write_header}}}};
    return usage;
}
