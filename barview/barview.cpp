// barview outline.txt preview.svg: draws the menu that barforge would
// generate, to see it before the host application is built; preview.html
// gives a page to try it in, and --serve serves that page, drawn again at
// every save of the outline.
#include "menu.h"
#include "menu_tool.h"
#include "page.h"
#include "preview.h"
#include "run_guard.h"
#include "serve.h"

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
    bool html = output.size() >= page.size() && output.compare(output.size() - page.size(), page.size(), page) == 0;
    return html ? tool_output{"the page", write_html_page} : tool_output{"the picture", write_picture};
}

const tool_usage usage = {"barview",
                          "Usage: barview infile.txt outfile.svg\n"
                          "   draws the menu suggested by\n"
                          "   what's in infile.txt\n",
                          drawing_for, {}, true};

// Serves until a signal (or Ctrl-C) ends it, then ends by that same
// signal, with every socket closed.
int serve(const command_line& args)
{
    {
        live_server server(args);
        console_report started = server.start();
        int status = print_report(started);
        if (started.status != EXIT_SUCCESS || status != EXIT_SUCCESS)
            return status;
        while (!server.stopped())
            print_report(server.step());
    }
    serve_system::end_as_noted();
}

}  // namespace

int main(int argc, char** argv)
{
    command_line args = parse_command_line(argc, argv);
    if (args.serve && args.asked == command_request::run)
        return serve(args);
    return run_guarded(argc, argv, usage);
}
