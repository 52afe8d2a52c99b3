// barview --serve: the page served from memory on the loopback, drawn
// again whenever the outline is saved, with the user's place kept and a
// failing outline's errors shown over the last good drawing.  One thread:
// each step waits on the sockets for at most a tenth of a second, then
// reads the outline again.
#ifndef BARVIEW_SERVE_H
#define BARVIEW_SERVE_H

#include "command_line.h"
#include "console_report.h"
#include "serve_system.h"

#include <chrono>
#include <optional>
#include <string>
#include <vector>

// The port taken when none is given, and after it the next free one.
const int default_port = 8437;

// Tells a save from the outline read again and again: the new bytes count
// once they have been read twice in a row, so that a save in parts draws
// once, whole; a missing file counts as unchanged for a while, since an
// editor may remove it before it writes the new one.
class outline_watch {
public:
    static const int missing_reads_allowed = 20;  // two seconds of reads

    // What a read found: the bytes, or none when the file could not be read.
    // True when the outline is to be drawn again: it holds new bytes, or
    // it has been missing for longer than a save takes.
    bool changed(const std::optional<std::string>& read);
    // The bytes to draw, or none for a missing file.
    const std::optional<std::string>& settled() const { return settled_; }

private:
    bool drawn_ = false;
    std::optional<std::string> settled_;
    std::optional<std::string> candidate_;
    int missing_ = 0;
};

// The pages of a live preview: the last good drawing, and over it the
// errors of the outline as it stands now.
class live_pages {
public:
    explicit live_pages(const command_line& args) : args_(args) {}

    // Builds the outline's bytes (none: it could not be read) into the next
    // page; the report holds what the build said, for the console.
    console_report draw(const std::optional<std::string>& outline);
    const std::string& page() const { return page_; }
    unsigned long generation() const { return generation_; }

private:
    command_line args_;
    std::string good_;  // the last good page, as barview writes it
    bool drawn_ = false;  // whether good_ is a drawing of the outline yet
    std::string page_;
    unsigned long generation_ = 0;
};

// The server: the listener and its connections, at most a few dozen, each
// bounded in what it may send and how long it may take.
class live_server {
public:
    explicit live_server(const command_line& args);
    ~live_server();
    live_server(const live_server&) = delete;
    live_server& operator=(const live_server&) = delete;

    // Listens, draws the outline once, and says the URL first; a port given
    // that is busy fails the start.
    console_report start();
    // Serves for a tenth of a second at most, then reads the outline
    // again; what a new drawing said is in the report.
    console_report step();
    bool stopped() const { return serve_system::stop_noted(); }

private:
    struct connection {
        serve_system::socket_handle socket;
        std::string in, out;
        bool events = false;   // a stream of server-sent events, kept open
        bool closing = false;  // ends once out is sent
        bool draining = false; // sent and ended: what comes is read and dropped until the client's end
        bool read_ended = false;  // the client has sent its end, and waits for the answer
        std::chrono::steady_clock::time_point since;
    };

    void accept_all();
    void serve_input(connection& c);
    void answer(connection& c, int status, const char* reason);
    void send_output(connection& c);
    void drop(std::size_t i);
    void announce();

    command_line args_;
    int port_ = 0;
    serve_system::socket_handle listener_ = serve_system::no_socket;
    std::vector<connection> connections_;
    outline_watch watch_;
    live_pages pages_;
    std::chrono::steady_clock::time_point last_read_;
};

// Reads the whole file, or none when it cannot be opened or read.
std::optional<std::string> read_whole(const std::string& name);

// Adds to a page that barview writes what the served page has more: the
// live script, allowed by its hash, the connection back to the server,
// and, when not empty, the banner of errors (markup) over the drawing.
std::string served_page(const std::string& page, unsigned long generation, const std::string& errors);

#endif
