// Opening and closing a run's two files, with the messages users see.
#include "barforge.h"

#include "file_system.h"

#include <string>

std::FILE* open_input_file(const char* name)
{
    std::FILE* file = file_system::open_for_reading(name);
    if (!file)
        std::printf("Couldn't open %s to read, sorry.", name);
    return file;
}

std::FILE* open_output_file(const char* name)
{
    std::FILE* file = std::fopen(name, "wb");
    if (!file)
        std::printf("Couldn't open %s to write, sorry.", name);
    return file;
}

void close_output_file(std::FILE* file, bool written, const char* name)
{
    if (std::fflush(file) != 0 || std::ferror(file))
        written = false;
    if (std::fclose(file) != 0)
        written = false;
    if (!written)
        report_failure((std::string("Couldn't write ") + name + ", sorry.").c_str());
}
