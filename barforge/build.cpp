#include "build.h"

#include "barforge.h"
#include "checks.h"
#include "layout.h"
#include "names.h"
#include "reader.h"

bool build_menu(menu_run& run, std::FILE* outline_file)
{
    read_outline(run, outline_file);
    add_frames(run);
    lay_out_bar(run);
    settle_names(run);
    // A failed run writes nothing, so what it built is not worth a warning.
    if (!run.failed)
        check_menu(run);
    return !run.failed;
}
