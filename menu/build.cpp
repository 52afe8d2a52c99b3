#include "build.h"

#include "checks.h"
#include "layout.h"
#include "names.h"
#include "reader.h"

std::optional<built_menu> build_menu(menu_run& run, std::FILE* outline_file)
{
    read_outline(run, outline_file);
    add_frames(run);
    lay_out_bar(run);
    // A failed run writes nothing, so what it built is not worth a warning.
    if (run.failed())
        return std::nullopt;
    settle_names(run);
    built_menu menu(*run.tree().head(), run.found());
    check_menu(menu, run);
    if (run.failed())
        return std::nullopt;
    return menu;
}
