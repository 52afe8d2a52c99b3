#include "interrupt_rollback.h"

#include "collection_file.h"

#include <csignal>

namespace {

// The only state a signal handler can reach.
const collection_file* volatile interrupted_collection = nullptr;

extern "C" void take_back_and_end(int signal_number)
{
    if (const collection_file* collection = interrupted_collection)
        collection->take_back();
    // The handler was reset to the default on entry and the signal is not
    // blocked: raising it again ends the process as it would have.
    raise(signal_number);
}

const int interrupting[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGPIPE, SIGXFSZ};

}  // namespace

interrupt_rollback::interrupt_rollback(const collection_file& collection)
{
    interrupted_collection = &collection;
    struct sigaction action = {};
    action.sa_handler = take_back_and_end;
    action.sa_flags = SA_RESETHAND | SA_NODEFER;
    sigemptyset(&action.sa_mask);
    for (int signal_number : interrupting) {
        struct sigaction before;
        // A signal ignored by whoever started us (nohup, a test) stays so:
        // a write past the size limit then fails and is reported.
        if (sigaction(signal_number, nullptr, &before) == 0 && before.sa_handler != SIG_IGN)
            sigaction(signal_number, &action, nullptr);
    }
}

interrupt_rollback::~interrupt_rollback()
{
    // The handler stays, but finds nothing to take back.
    interrupted_collection = nullptr;
}
