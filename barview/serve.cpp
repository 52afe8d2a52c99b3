/*
 * Serves an outline's drawing as a web page on the loopback address and redraws it when the
 * outline changes. After start() has opened the listener and made the first drawing, each step()
 * waits on the sockets, moves what bytes it can for each connection, and reads the outline when
 * its interval is up. Text that the watch reports as changed goes to the drawing code, which
 * raises a generation number. That number ties the rest together: the page carries it, open event
 * streams are sent it, and a page that receives a different one reloads. An outline that fails
 * keeps the last good drawing, with the errors above it.
 */
#include "serve.h"

#include "build.h"
#include "http_request.h"
#include "page.h"
#include "picture.h"
#include "xml_text.h"

#include <algorithm>
#include <cstdlib>

namespace {

using clock_type = std::chrono::steady_clock;
using serve_system::socket_handle;

// The outline is read no more often than this, and step() sleeps no longer than this. Since a
// changed text must be read twice alike, an edit is drawn on the second read that finds it.
const std::chrono::milliseconds read_interval(100);
// A request and its answer take no longer than this, however slowly the
// client sends or reads.
const std::chrono::seconds connection_time(10);
// Beyond these, a connection is turned away, and a stream of events whose
// reader has stopped reading is dropped.
const std::size_t connection_limit = 64;
// Counted in unsent bytes, not in events: "data: 12" with its two line breaks takes 10 of them.
const std::size_t events_backlog_limit = 64 * 1024;
// How soon a page whose server went away asks again, in milliseconds.
const char events_retry[] = "retry: 250\n";

// The live script: it finds the user's place again after a redraw, by the
// entries' C names, through what a user would do on the page (a click on
// the open title, the mouse over the entry at hand), and reloads when the
// server says that a new drawing is there.  It runs by its hash, which a
// test recomputes; the counter of redraws is for the tests.
const char live_script[] = R"js(
(function () {
  var key = 'barview-live';
  var here = document.getElementById('live');
  var generation = here.getAttribute('data-generation');
  var kept = null;
  try { kept = JSON.parse(sessionStorage.getItem(key) || 'null'); } catch (e) { kept = null; }
  sessionStorage.removeItem(key);
  var redraws = kept ? kept.redraws : 0;
  document.documentElement.setAttribute('data-redraws', String(redraws));
  function cname(el) { return el && el.id.indexOf('entry-') === 0 ? el.id.slice(6) : ''; }
  function named(name, which) {
    var el = name ? document.getElementById('entry-' + name) : null;
    return el && el.matches(which) ? el : null;
  }
  function inside() { var a = document.activeElement; return !!(a && a.closest && a.closest('#screen')); }
  function hand(el, kind) { el.dispatchEvent(new MouseEvent(kind, { bubbles: true })); }
  // The page's own script holds the place; it is found again through
  // what a user would do, by the entries' C names.
  if (kept) {
    var title = named(kept.open, '.title'), entry = named(kept.at, '.title, .item');
    if (title) hand(title, 'click');
    if (entry && (title || entry.classList.contains('title'))) hand(entry, 'mouseover');
    var hl = document.querySelector('.hl');
    if (kept.focus && hl) hl.focus();
    else if (!kept.focus && inside()) document.activeElement.blur();
  }
  var events = new EventSource('/events');
  events.onmessage = function (e) {
    if (e.data === generation) return;
    events.close();
    sessionStorage.setItem(key, JSON.stringify({
      open: cname(document.querySelector('.title.open')), at: cname(document.querySelector('.hl')),
      focus: inside(), redraws: redraws + 1 }));
    location.reload();
  };
})();
)js";
// The hash covers every byte between the script tags, the line break that opens the raw string
// included. After any edit to live_script, even of a blank, browsers refuse to run it until this
// value is computed again.
const char live_script_hash[] = "'sha256-Am5ddQ+omB6Ij7LhnEjoH6NSsgDU6VxUi/U73UUPrWI='";

// An anchor that was not found comes in as npos and leaves the text as it was, so callers can pass
// the result of a find straight on.
std::string insert_before(const std::string& text, std::size_t at, const std::string& inserted)
{
    return at == std::string::npos ? text : text.substr(0, at) + inserted + text.substr(at);
}

// The lines of a failed build, as the page lists warnings; the tool's
// own lines as they stand.
std::string error_lines(const diagnostics& found)
{
    std::string lines;
    // A console line brings its own line break, while the markup of other diagnostics gets one
    // here. Both are markup already, since served_page() inserts the result as it stands.
    for (const diagnostic& d : found.all())
        lines += is_console_line(d) ? xml_utf8_text(d.text) : diagnostic_markup(d) + "\n";
    return lines;
}

// The length counts the body's bytes, not its characters. Each answer ends its connection, and
// no-store makes a reload fetch the new drawing rather than a kept copy.
std::string http_head(int status, const char* reason, const char* type, std::size_t length)
{
    return "HTTP/1.1 " + std::to_string(status) + " " + reason + "\r\nContent-Type: " + type +
           "\r\nContent-Length: " + std::to_string(length) +
           "\r\nCache-Control: no-store\r\nX-Content-Type-Options: nosniff\r\nConnection: close\r\n\r\n";
}

// The blank line ends the event; without it the browser would go on waiting for more. The script
// compares the number as text with data-generation, so both are written by to_string.
std::string event_of(unsigned long generation)
{
    return "data: " + std::to_string(generation) + "\n\n";
}

}  // namespace

// Returns true when a drawing is due, and settled_ then holds what to draw, or nothing for a
// missing outline. The first call is always true. Later a new text must come twice in a row: with
// A settled, reads of B, C, C return false, false, true, so a file caught halfway through a save
// is not drawn.
bool outline_watch::changed(const std::optional<std::string>& read)
{
    const bool first = !drawn_;
    drawn_ = true;
    if (!read) {
        candidate_.reset();
        if (!first && !settled_)
            return false;  // drawn as missing already
        // A file may vanish for a moment while an editor replaces it, so only an unbroken run of
        // missing_reads_allowed failed reads counts as missing. Any successful read starts the
        // count again.
        if (!first && ++missing_ < missing_reads_allowed)
            return false;
        settled_.reset();
        missing_ = 0;
        return true;
    }
    missing_ = 0;
    if (first) {
        settled_ = read;
        return true;
    }
    // Back at the drawn text, a half-seen change is forgotten: with A settled, the reads B, A, B
    // draw nothing yet.
    if (settled_ && *settled_ == *read) {
        candidate_.reset();
        return false;
    }
    if (candidate_ && *candidate_ == *read) {
        settled_ = read;
        candidate_.reset();
        return true;
    }
    candidate_ = read;
    return false;
}

// An empty file gives an empty string, and only a failed open or read gives nullopt. The watch
// relies on the difference: the first is a text to draw, the second a missing outline.
std::optional<std::string> read_whole(const std::string& name)
{
    std::FILE* file = std::fopen(name.c_str(), "rb");
    if (!file)
        return std::nullopt;
    std::string bytes;
    char block[65536];
    std::size_t got;
    while ((got = std::fread(block, 1, sizeof block, file)) > 0)
        bytes.append(block, got);
    bool read = !std::ferror(file);
    std::fclose(file);
    if (!read)
        return std::nullopt;
    return bytes;
}

// Takes errors as finished markup; an empty string leaves the box out.
std::string served_page(const std::string& page, unsigned long generation, const std::string& errors)
{
    // The policy's script sources gain the live script's hash, and the
    // page may connect back to its own server.
    const std::string policy_start = "http-equiv=\"Content-Security-Policy\" content=\"";
    std::size_t policy = page.find(policy_start);
    std::size_t policy_end = policy == std::string::npos ? policy : page.find('"', policy + policy_start.size());
    std::size_t scripts = policy == std::string::npos ? policy : page.find("script-src", policy);
    // The script sources end at the next semicolon, or at the policy's closing quote when
    // script-src is the last directive.
    std::size_t scripts_end = scripts == std::string::npos ? scripts : std::min(page.find(';', scripts), policy_end);
    // Both positions were found in the untouched page, so the later one is filled first. The other
    // way round, the hash would shift policy_end and the second insertion would land in the wrong
    // place.
    std::string served = insert_before(page, policy_end, "; connect-src 'self'");
    served = insert_before(served, scripts_end, " " + std::string(live_script_hash));
    if (!errors.empty()) {
        std::size_t body = served.find("<body>\n");
        served = insert_before(
            served, body == std::string::npos ? body : body + 7,
            "<div id=\"live-errors\" role=\"alert\" style=\"position: sticky; top: 0; z-index: 1; margin: 0 0 4px; "
            "padding: 4px 8px; border: 2px solid #aa0000; background: #fff0f0; color: #000000;\">"
            "<pre style=\"margin: 0; white-space: pre-wrap; overflow-wrap: anywhere;\">" +
                errors + "</pre></div>\n");
    }
    // The div has to stand before the script, which looks it up as soon as it runs. At the end of
    // the body, the drawing that the script searches is there too.
    return insert_before(served, served.rfind("</body>"),
                         "<div id=\"live\" hidden data-generation=\"" + std::to_string(generation) +
                             "\"></div>\n<script>" + live_script + "</script>\n");
}

// Draws from the bytes the watch settled on and does not open the file again, so what is drawn is
// exactly what was compared. The report returned carries the diagnostics for the console.
console_report live_pages::draw(const std::optional<std::string>& outline)
{
    menu_run run(args_.outline, args_.prefix, args_.warnings, args_.charset);
    std::string page;
    if (!outline) {
        run.found().add(diagnostic::failure, "Couldn't open " + terminal_safe(args_.outline) + " to read, sorry.\n",
                        args_.outline);
    } else if (std::FILE* in = serve_system::stream_reading(*outline)) {
        std::optional<built_menu> menu = build_menu(run, in);
        std::fclose(in);
        serve_system::collected_stream out;
        if (menu && out.stream())
            write_page(out.stream(), picture_of(*menu), menu->found(), args_.outline);
        if (menu && !out.take(&page))
            run.found().add(diagnostic::failure, "Out of memory\n");
    } else {
        run.found().add(diagnostic::failure, "Out of memory\n");
    }
    // Failed drawings count too; otherwise open pages would not reload to show the errors, or to
    // lose them once the outline is mended.
    ++generation_;
    if (run.found().error_count() == 0) {
        good_ = page;
        drawn_ = true;
        page_ = served_page(good_, generation_, "");
    } else {
        // Before any good drawing, the screen with an empty bar.
        if (!drawn_) {
            serve_system::collected_stream out;
            if (out.stream())
                write_page(out.stream(), menu_picture{}, diagnostics{}, args_.outline);
            out.take(&good_);
        }
        const char* heading = drawn_ ? "The outline fails; below is its last good drawing:\n"
                                     : "The outline fails, and nothing is drawn yet:\n";
        page_ = served_page(good_, generation_, heading + error_lines(run.found()));
    }
    console_report report;
    add_diagnostics(report, run.found(), false);
    return report;
}

live_server::live_server(const command_line& args) : args_(args), pages_(args) {}

live_server::~live_server()
{
    for (const connection& c : connections_)
        serve_system::close_socket(c.socket);
    if (listener_ != serve_system::no_socket)
        serve_system::close_socket(listener_);
}

console_report live_server::start()
{
    console_report report;
    // Every early return below reports failure; only the end of the function turns it into
    // success.
    report.status = EXIT_FAILURE;
    serve_system::arm_stop_note();
    if (!serve_system::start_sockets()) {
        report.say(false, "Couldn't use the network, sorry.\n");
        return report;
    }
    const bool given = args_.port >= 0;
    int port = given ? args_.port : default_port;
    serve_system::listening how = serve_system::listening::failed;
    // Without a port given, the next free one after the default.
    for (int tries = 0; tries < (given ? 1 : 100) && port <= 65535; ++tries, ++port) {
        // Only a busy port leads to the next one; any other failure ends the search. port_
        // receives the port in use, which the printed address and the check of the Host header
        // need.
        how = serve_system::listen_on_loopback(port, &listener_, &port_);
        if (how != serve_system::listening::busy)
            break;
    }
    if (how != serve_system::listening::listens) {
        const std::string which = given ? std::to_string(args_.port) : std::to_string(default_port) + " or after it";
        report.say(false, "Couldn't listen on port " + which + ", sorry" +
                              (how == serve_system::listening::busy ? ": it is in use.\n" : ".\n"));
        return report;
    }
    report.say(false, "http://127.0.0.1:" + std::to_string(port_) + "/\n");
    // The first call is true whatever was read, so its result is not looked at. An outline that is
    // missing or fails does not stop the server: the page shows the errors until it is mended.
    watch_.changed(read_whole(args_.outline));
    last_read_ = clock_type::now();
    console_report drawn = pages_.draw(watch_.settled());
    for (const console_report::piece& p : drawn.pieces)
        report.say(p.to_errors, p.text);
    report.status = EXIT_SUCCESS;
    return report;
}

console_report live_server::step()
{
    // The listener is entry 0 and connection i is entry i + 1. The list is not rebuilt within a
    // step, so connections_ may only lose entries from the back forward, and gain them after the
    // loop.
    std::vector<serve_system::watched> sockets;
    sockets.push_back({listener_, false});
    for (const connection& c : connections_)
        sockets.push_back({c.socket, !c.out.empty(), !c.read_ended});
    clock_type::time_point now = clock_type::now();
    // What is left of the interval: 30 ms after the last read it waits up to 70 ms, and 130 ms
    // after it the negative rest becomes 0.
    auto wait = std::chrono::duration_cast<std::chrono::milliseconds>(last_read_ + read_interval - now).count();
    serve_system::wait_for(sockets, static_cast<int>(std::clamp<long long>(wait, 0, read_interval.count())));
    if (stopped())
        return {};
    now = clock_type::now();
    // From the back, so that a dropped connection moves none unvisited.
    for (std::size_t i = connections_.size(); i-- > 0;) {
        connection& c = connections_[i];
        if (sockets[i + 1].ready) {
            char block[4096];
            long got = serve_system::receive_some(c.socket, block, sizeof block);
            // The client has finished sending or the connection broke. A client that only closed
            // its sending side still gets the answer that is waiting for it.
            if (got == 0 || got == serve_system::broken) {
                // What the client will not read is not sent.
                if (got == serve_system::broken || c.out.empty() || c.events) {
                    drop(i);
                    // After drop(), c no longer refers to this connection, so nothing below may
                    // touch it.
                    continue;
                }
                c.closing = true;
                // Bytes that arrive on an event stream or after an answer are read and thrown
                // away.
                c.read_ended = true;
            } else if (got > 0 && !c.events && !c.closing) {
                c.in.append(block, static_cast<std::size_t>(got));
                serve_input(c);
            }
            send_output(c);
        }
        // Only the sending side is closed at first. Closing a socket outright with input still
        // unread can reset the connection and cost the client the end of its answer, so the
        // client's own end is awaited, up to connection_time.
        if (c.closing && c.out.empty() && !c.draining) {
            serve_system::end_sending(c.socket);
            c.draining = true;
        }
        // Both ends sent, or past its time.
        if ((c.draining && c.read_ended) || ((!c.events || c.draining) && now - c.since > connection_time))
            drop(i);
    }
    if (sockets[0].ready)
        accept_all();
    // A socket may have ended the wait early; the outline is then left for a later step.
    if (now - last_read_ < read_interval)
        return {};
    last_read_ = now;
    if (!watch_.changed(read_whole(args_.outline)))
        return {};
    console_report report = pages_.draw(watch_.settled());
    announce();
    return report;
}

void live_server::accept_all()
{
    socket_handle s;
    while ((s = serve_system::accept_waiting(listener_)) != serve_system::no_socket) {
        // Taken and closed at once: left waiting, it would keep the listener ready and step() from
        // sleeping.
        if (connections_.size() >= connection_limit) {
            serve_system::close_socket(s);
            continue;
        }
        connection c;
        c.socket = s;
        c.since = clock_type::now();
        connections_.push_back(std::move(c));
    }
}

void live_server::serve_input(connection& c)
{
    http_request request;
    // c.in holds everything received so far and is read from its start each time, so a request may
    // arrive in pieces of any size.
    switch (read_request(c.in, &request)) {
    case request_reading::incomplete:
        return;
    case request_reading::too_large:
        return answer(c, 431, "Request Header Fields Too Large");
    case request_reading::malformed:
        return answer(c, 400, "Bad Request");
    case request_reading::complete:
        break;
    }
    // Only a page of this server may read it.
    if (!request.has_host)
        return answer(c, 400, "Bad Request");
    if (!host_is_loopback(request.host, port_))
        return answer(c, 403, "Forbidden");
    if (request.method != "GET")
        return answer(c, 405, "Method Not Allowed");
    c.in.clear();
    if (request.target == "/") {
        const std::string& page = pages_.page();
        // The page is copied into the connection, so a redraw while a slow client is still reading
        // cannot mix two drawings.
        c.out = http_head(200, "OK", "text/html; charset=utf-8", page.size()) + page;
        c.closing = true;
    } else if (request.target == "/events") {
        // With no length and no closing flag, the stream stays open. It starts with the current
        // generation, so a page drawn as 4 that connects after drawing 5 reloads at once.
        c.out = std::string("HTTP/1.1 200 OK\r\nContent-Type: text/event-stream\r\nCache-Control: no-store\r\n"
                            "X-Content-Type-Options: nosniff\r\n\r\n") +
                events_retry + event_of(pages_.generation());
        c.events = true;
    } else {
        answer(c, 404, "Not Found");
    }
}

void live_server::answer(connection& c, int status, const char* reason)
{
    const std::string body = std::string(reason) + "\n";
    c.in.clear();
    c.out = http_head(status, reason, "text/plain; charset=utf-8", body.size()) + body;
    c.closing = true;
}

void live_server::send_output(connection& c)
{
    while (!c.out.empty()) {
        long sent = serve_system::send_some(c.socket, c.out.data(), c.out.size());
        if (sent == serve_system::would_block)
            return;
        // The connection is only marked here, because callers are still going through
        // connections_; step() ends it later.
        if (sent <= 0) {
            c.out.clear();
            c.closing = true;
            return;
        }
        c.out.erase(0, static_cast<std::size_t>(sent));
    }
}

void live_server::drop(std::size_t i)
{
    serve_system::close_socket(connections_[i].socket);
    connections_.erase(connections_.begin() + static_cast<std::ptrdiff_t>(i));
}

// Every page open is told of the new drawing; one that has stopped
// reading is let go.
void live_server::announce()
{
    for (connection& c : connections_) {
        if (!c.events)
            continue;
        c.out += event_of(pages_.generation());
        if (c.out.size() > events_backlog_limit) {
            c.out.clear();
            c.closing = true;
        }
        // What the socket does not take now stays in c.out, and step() sends it on once the socket
        // is ready.
        send_output(c);
    }
}
