// barforge outline.txt menu.c: the run driver.
#include "barforge.h"

#include "../common/dos_text.h"

#include <cstdio>
#include <cstdlib>

namespace {

const char* outline_name = nullptr;
const char* table_name = nullptr;
std::FILE* outline_file = nullptr;
std::FILE* table_file = nullptr;

// Closes both files; a table that could not be written in full is a failed
// run, so every write, the flush and the close are checked.
[[noreturn]] void finish_run(dos_text::writer& out)
{
    std::fclose(outline_file);
    bool written = out.flush();
    if (std::fclose(table_file) != 0)
        written = false;
    if (!written)
        report_failure((std::string("Couldn't write ") + table_name + ", sorry.").c_str());
    std::exit(run_failed() ? EXIT_FAILURE : EXIT_SUCCESS);
}

}  // namespace

int main(int argc, char** argv)
{
    // Check the arguments.
    if (argc != 3) {
        std::printf("Usage: barforge infile.txt outfile.c\n");
        std::printf("   creates a c file with menu data structures suggested by\n");
        std::printf("   what's in infile.txt\n");
        return EXIT_FAILURE;
    }
    outline_name = argv[1];
    table_name = argv[2];

    // Open the outline, then the table file, which is truncated.
    outline_file = std::fopen(outline_name, "rb");
    if (!outline_file) {
        std::printf("Couldn't open %s to read, sorry.", outline_name);
        return EXIT_FAILURE;
    }
    table_file = std::fopen(table_name, "wb");
    if (!table_file) {
        std::printf("Couldn't open %s to write, sorry.", table_name);
        return EXIT_FAILURE;
    }
    dos_text::writer table(table_file);
    write_preamble(table);

    // Read the outline into the tree.
    read_outline(outline_file, outline_name);

    // Lay the tree out and write it.
    layout_and_emit(table);

    // Close both files.
    finish_run(table);
}
