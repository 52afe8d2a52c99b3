// Request heads in, what the live preview makes of them out: whatever the
// bytes, the parser reads within its bound, gives a request only for a
// head that ends in a blank line, and gives the same answer for the
// same bytes fed whole as for any shorter start of them that is complete.
#include "http_request.h"
#include "memory_streams.h"

#include <string>

extern "C" int LLVMFuzzerTestOneInput(const unsigned char* data, std::size_t size)
{
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    http_request request;
    request_reading reading = read_request(bytes, &request);
    std::size_t end = bytes.find("\r\n\r\n");
    if (reading == request_reading::complete) {
        require(end != std::string::npos && end + 4 <= request_head_limit, "a complete head is within the bound");
        require(!request.target.empty() && request.target[0] == '/', "the target is a path");
        for (unsigned char c : request.method + request.target)
            require(c > 32 && c < 127, "the request line holds visible bytes alone");
        for (unsigned char c : request.host)
            require(c >= 32 ? c != 127 : c == '\t', "the Host holds no control byte");
        require(request.has_host || request.host.empty(), "no Host, no value");
        host_is_loopback(request.host, 8437);
    }
    if (reading == request_reading::incomplete)
        require(end == std::string::npos && size < request_head_limit, "an incomplete head has room to grow");
    // Bytes that come after the head never change how it is read.
    if (end != std::string::npos && end + 4 <= request_head_limit) {
        http_request alone;
        require(read_request(bytes.substr(0, end + 4), &alone) == reading, "what follows the head is not read");
    }
    // A head cut anywhere before its blank line waits for more.
    if (size > 0 && end == std::string::npos && size < request_head_limit) {
        http_request cut;
        require(read_request(bytes.substr(0, size - 1), &cut) == request_reading::incomplete, "a start waits");
    }
    return 0;
}
