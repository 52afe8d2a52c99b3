/*
 * Parses a request head in one pass over the bytes gathered so far, keeping no state between
 * calls, so a caller can simply try again with more bytes. read_request first finds the blank
 * line, then gives the first line to read_request_line and each later one to read_field; one bad
 * line refuses the whole head. host_is_loopback is a separate check on the Host value.
 */
#include "http_request.h"

#include <cctype>

namespace {

// tchar of RFC 9110: the bytes of a method or a header's name.
bool is_token_byte(unsigned char c)
{
    static const char others[] = "!#$%&'*+-.^_`|~";
    // isalnum follows the C locale setting and may accept bytes of 128 and above, hence the extra
    // bound.
    if (std::isalnum(c))
        return c < 128;
    for (const char* o = others; *o; ++o)
        if (c == static_cast<unsigned char>(*o))
            return true;
    return false;
}

bool is_token(const std::string& s)
{
    if (s.empty())
        return false;
    for (unsigned char c : s)
        if (!is_token_byte(c))
            return false;
    return true;
}

// A target in origin form: "/" and visible ASCII after it.
bool is_origin_target(const std::string& s)
{
    if (s.empty() || s[0] != '/')
        return false;
    for (unsigned char c : s)
        if (c <= 32 || c >= 127)
            return false;
    return true;
}

// A field's value: visible bytes, blanks and tabs, and bytes of 128 and
// above; no other control byte.
bool is_field_value(const std::string& s)
{
    for (unsigned char c : s)
        if ((c < 32 && c != '\t') || c == 127)
            return false;
    return true;
}

std::string trimmed(const std::string& s)
{
    std::size_t first = s.find_first_not_of(" \t");
    if (first == std::string::npos)
        return {};
    std::size_t last = s.find_last_not_of(" \t");
    return s.substr(first, last - first + 1);
}

bool same_letters(const std::string& a, const char* b)
{
    std::size_t i = 0;
    for (; i < a.size() && b[i]; ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    // Equal only if both ended together: "hos" and "hosts" both fail against "host".
    return i == a.size() && !b[i];
}

bool read_request_line(const std::string& line, http_request& request)
{
    std::size_t first = line.find(' ');
    if (first == std::string::npos)
        return false;
    std::size_t second = line.find(' ', first + 1);
    if (second == std::string::npos)
        return false;
    request.method = line.substr(0, first);
    request.target = line.substr(first + 1, second - first - 1);
    const std::string version = line.substr(second + 1);
    // A third blank in the line ends up in version, which then matches neither string.
    return is_token(request.method) && is_origin_target(request.target) &&
           (version == "HTTP/1.1" || version == "HTTP/1.0");
}

// One header line; a second Host is refused, since two parts of a chain
// may each read another one.
bool read_field(const std::string& line, http_request& request)
{
    std::size_t colon = line.find(':');
    if (colon == std::string::npos || !is_token(line.substr(0, colon)))
        return false;  // a line folded onto the one before starts with a blank, which is no token
    const std::string value = trimmed(line.substr(colon + 1));
    if (!is_field_value(value))
        return false;
    if (same_letters(line.substr(0, colon), "host")) {
        if (request.has_host)
            return false;
        request.has_host = true;
        request.host = value;
    }
    return true;
}

}  // namespace

request_reading read_request(const std::string& bytes, http_request* request)
{
    std::size_t end = bytes.find("\r\n\r\n");
    // Bytes after the blank line don't count towards the bound. A blank line that ends past it
    // implies at least that many bytes, so this gives too_large, never incomplete.
    if (end == std::string::npos || end + 4 > request_head_limit)
        return bytes.size() >= request_head_limit ? request_reading::too_large : request_reading::incomplete;
    http_request read;
    std::size_t at = 0;
    bool first = true;
    // The last line's CR LF starts at end, so at becomes end + 2 after it and the loop stops
    // before the empty line.
    while (at < end + 2) {
        std::size_t line_end = bytes.find("\r\n", at);
        const std::string line = bytes.substr(at, line_end - at);
        if (line.find('\n') != std::string::npos || line.find('\r') != std::string::npos)
            return request_reading::malformed;
        if (first ? !read_request_line(line, read) : !read_field(line, read))
            return request_reading::malformed;
        first = false;
        at = line_end + 2;
    }
    *request = read;
    // The caller's request is written only here, so a refused head leaves it as it was.
    return request_reading::complete;
}

bool host_is_loopback(const std::string& host, int port)
{
    const std::string suffix = ":" + std::to_string(port);
    // The port is required and a name must stand before it: for port 8080, "localhost:8080" leaves
    // "localhost", while ":8080" and "localhost" are refused.
    if (host.size() <= suffix.size() || host.compare(host.size() - suffix.size(), suffix.size(), suffix) != 0)
        return false;
    const std::string name = host.substr(0, host.size() - suffix.size());
    return name == "127.0.0.1" || same_letters(name, "localhost");
}
