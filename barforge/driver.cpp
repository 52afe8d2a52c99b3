// barforge outline.txt menu.c: writes the menu as C tables, and with
// --header FILE a header that declares them.
#include "menu.h"
#include "dos_text.h"
#include "emitter.h"
#include "menu_tool.h"
#include "run_guard.h"

namespace {

bool write_tables(const built_menu& menu, std::FILE* out)
{
    dos_text::writer table(out, dos_text::small_block);
    emit_tables(menu, table);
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

const tool_usage usage = {"barforge",
                          "Usage: barforge infile.txt outfile.c\n"
                          "   creates a c file with menu data structures suggested by\n"
                          "   what's in infile.txt\n",
                          tables_for,
                          {{"--header", "   --header FILE  write to FILE a C header that declares the root\n",
                            {"the header", write_header}}}};

}  // namespace

int main(int argc, char** argv)
{
    return run_guarded(argc, argv, usage);
}
