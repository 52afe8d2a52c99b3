/*
 * Chooses barview's output by file name alone: the usage record carries drawing_for, which pairs a
 * label with one of two writers, and each writer draws the built menu and reports through the
 * stream's sticky error flag.
 */
#include "barview_tool.h"

#include "menu.h"
#include "page.h"
#include "preview.h"

#include <string>

namespace {

bool write_picture(const built_menu& menu, std::FILE* out)
{
    write_sheet(out, picture_of(menu));
    return !std::ferror(out);
}

bool write_html_page(const built_menu& menu, std::FILE* out)
{
    write_page(out, picture_of(menu), menu.found(), menu.outline_name());
    return !std::ferror(out);
}

// An output named NAME.html gets the page; any other the picture.
tool_output drawing_for(const std::string& output)
{
    const std::string page = ".html";
    // The size test comes first because the subtraction would wrap for a shorter name; "menu.html"
    // is compared from position 4, and "menu.HTML" gets the picture.
    bool html = output.size() >= page.size() && output.compare(output.size() - page.size(), page.size(), page) == 0;
    return html ? tool_output{"the page", write_html_page} : tool_output{"the picture", write_picture};
}

}  // namespace

const tool_usage& barview_tool()
{
    static const tool_usage usage = {"barview",
                                     "Usage: barview infile.txt outfile.svg\n"
                                     "   draws the menu suggested by\n"
                                     "   what's in infile.txt\n",
                                     drawing_for, {}, true};
    return usage;
}
