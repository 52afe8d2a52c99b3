// barview outline.txt preview.svg: draws the menu that barforge would
// generate, to see it before the host application is built.
#include "barforge.h"
#include "preview.h"

#include <cstdio>
#include <cstdlib>
#include <string>

int main(int argc, char** argv)
{
    // Check the arguments.
    if (argc != 3) {
        std::printf("Usage: barview infile.txt outfile.svg\n");
        std::printf("   draws the menu suggested by\n");
        std::printf("   what's in infile.txt\n");
        return EXIT_FAILURE;
    }
    const char* outline_name = argv[1];
    const char* picture_name = argv[2];

    // Open the outline, then the picture, which is truncated.
    std::FILE* outline_file = open_input_file(outline_name);
    if (!outline_file)
        return EXIT_FAILURE;
    std::FILE* picture_file = open_output_file(picture_name);
    if (!picture_file)
        return EXIT_FAILURE;

    // Read the outline and lay it out as barforge does.
    read_outline(outline_file, outline_name);
    add_frames();
    lay_out_bar();

    // Draw it, and say where it runs off the screen.
    write_preview(picture_file, menu_root);
    for (const std::string& line : overflow_lines(menu_root))
        std::printf("%s\n", line.c_str());

    // Close both files.
    std::fclose(outline_file);
    close_output_file(picture_file, true, picture_name);
    return run_failed() ? EXIT_FAILURE : EXIT_SUCCESS;
}
