// barview outline.txt preview.svg: draws the menu that barforge would
// generate, to see it before the host application is built.
#include "barforge.h"
#include "menu_tool.h"
#include "preview.h"
#include "run_guard.h"

namespace {

const tool_usage usage = {"barview",
                          "Usage: barview infile.txt outfile.svg\n"
                          "   draws the menu suggested by\n"
                          "   what's in infile.txt\n"};

bool write_picture(const menu_run& run, std::FILE* out)
{
    write_preview(out, run.menu_root);
    return !std::ferror(out);
}

}  // namespace

int main(int argc, char** argv)
{
    return run_guarded(argc, argv, usage, write_picture);
}
