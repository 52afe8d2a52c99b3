// barforge outline.txt menu.c: writes the menu as C tables, and with
// --header FILE a header that declares them.
#include "barforge_tool.h"
#include "run_guard.h"

int main(int argc, char** argv)
{
    return run_guarded(argc, argv, barforge_tool());
}
