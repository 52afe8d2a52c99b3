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
    close_output_file(table_file, out.flush(), table_name);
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
    outline_file = open_input_file(outline_name);
    if (!outline_file)
        return EXIT_FAILURE;
    table_file = open_output_file(table_name);
    if (!table_file)
        return EXIT_FAILURE;
    dos_text::writer table(table_file);
    write_preamble(table);

    // Read the outline into the tree.
    read_outline(outline_file, outline_name);

    // Lay the tree out and write it.
    layout_and_emit(table);

    // Close both files.
    finish_run(table);
}
