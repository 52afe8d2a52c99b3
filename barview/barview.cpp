// barview outline.txt preview.svg: draws the menu that barforge would
// generate, to see it before the host application is built; preview.html
// gives a page to try it in, and --serve serves that page, drawn again at
// every save of the outline.
#include "barview_tool.h"
#include "menu_tool.h"
#include "run_guard.h"
#include "serve.h"

namespace {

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
    return run_guarded(argc, argv, barview_tool());
}
