// The head of an HTTP request as the live preview reads it: the request
// line and the Host header, from bytes that a client may have cut short,
// sent slowly or made up.  Nothing in them is trusted: every byte is
// checked before it is used, and a head may not grow past a small bound.
#ifndef BARVIEW_HTTP_REQUEST_H
#define BARVIEW_HTTP_REQUEST_H

#include <cstddef>
#include <string>

// The most a request's head may take, its blank line included.
const std::size_t request_head_limit = 8192;

struct http_request {
    std::string method;  // "GET"
    std::string target;  // "/", "/events"
    std::string host;    // the Host header's value, blanks cut
    bool has_host = false;
};

enum class request_reading {
    incomplete,  // no blank line yet, and room for one
    complete,    // request holds the head
    malformed,   // no request this server reads: 400
    too_large,   // no blank line within the bound: 431
};

// Reads the head at the start of bytes; request is set for a complete one
// alone.  Lines end in CR LF.
request_reading read_request(const std::string& bytes, http_request* request);

// Whether a Host names this server on the loopback: "127.0.0.1:PORT" or
// "localhost:PORT", so that a page of another site that a name leads here
// (DNS rebinding) is refused.
bool host_is_loopback(const std::string& host, int port);

#endif
