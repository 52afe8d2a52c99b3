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
    // A tree left unfinished is not worth a warning.  A warning made an
    // error leaves it whole: every check still runs, so that the author
    // meets every finding in one run.
    if (run.gave_up())
        return std::nullopt;
    settle_names(run);
    built_menu menu(*run.tree().head(), run.found(), run.outline_name());
    check_menu(menu, run);
    // The reader's warnings and the checks' are said in the outline's
    // order, as a compiler says them.
    run.found().order_by_place();
    if (run.failed())
        return std::nullopt;
    return menu;
}
