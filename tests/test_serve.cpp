// The live preview's pieces without a socket: the request head it reads,
// the Host it takes, when a read outline counts as saved, and what the
// served page adds to the written one.
#include "http_request.h"
#include "serve.h"
#include "case_names.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace {

// One request as the bytes received so far, and what the reader must make of it. Target and host
// are compared for complete heads alone, so the other rows leave them empty. A null host asks for
// has_host to be false, which is different from a Host line with an empty value.
struct request_case {
    const char* name;
    std::string bytes;
    request_reading reading;
    const char* target;  // for a complete one
    const char* host;    // nullptr: none
};

class RequestHead : public ::testing::TestWithParam<request_case> {};

// Read whole, or refused, or waited on.
TEST_P(RequestHead, Reads)
{
    const request_case& c = GetParam();
    http_request request;
    request.target = "unset";
    EXPECT_EQ(read_request(c.bytes, &request), c.reading);
    if (c.reading != request_reading::complete) {
        EXPECT_EQ(request.target, "unset");  // nothing is set from a head not read whole
        return;
    }
    EXPECT_EQ(request.target, c.target);
    EXPECT_EQ(request.has_host, c.host != nullptr);
    // Comparing a std::string with a null pointer is undefined, so the host is compared only where
    // the row names one.
    if (c.host) {
        EXPECT_EQ(request.host, c.host);
    }
}

// This fills the bound by itself, so whatever stands before it pushes the head over: "GET /" makes
// it 5 bytes too long. With a blank line after it the head is still too large, because the end
// comes past the bound.
const std::string big(request_head_limit, 'a');

// A head ends at an empty line, so "cut_short", which stops after the Host line's own CR LF, is
// waited on and not refused. The row with a zero byte gives its length explicitly: built from the
// literal alone, the string would stop at "Host: a" and read as incomplete.
INSTANTIATE_TEST_SUITE_P(
    Serve, RequestHead,
    ::testing::Values(
        request_case{"page", "GET / HTTP/1.1\r\nHost: 127.0.0.1:8437\r\n\r\n", request_reading::complete, "/",
                     "127.0.0.1:8437"},
        request_case{"host_in_any_case_blanks_cut", "GET /events HTTP/1.1\r\nhOsT: \t localhost:1 \r\nX: y\r\n\r\n",
                     request_reading::complete, "/events", "localhost:1"},
        request_case{"no_host", "GET / HTTP/1.0\r\nAccept: */*\r\n\r\n", request_reading::complete, "/", nullptr},
        request_case{"cut_short", "GET / HTTP/1.1\r\nHost: 127.0.0.1:1\r\n", request_reading::incomplete, "", ""},
        request_case{"nothing_yet", "", request_reading::incomplete, "", ""},
        request_case{"no_blank_line_within_the_bound", "GET /" + big, request_reading::too_large, "", ""},
        request_case{"blank_line_past_the_bound", "GET / HTTP/1.1\r\nX: " + big + "\r\n\r\n",
                     request_reading::too_large, "", ""},
        request_case{"two_hosts", "GET / HTTP/1.1\r\nHost: 127.0.0.1:1\r\nHost: evil:1\r\n\r\n",
                     request_reading::malformed, "", ""},
        request_case{"folded_line", "GET / HTTP/1.1\r\nHost: a\r\n  b\r\n\r\n", request_reading::malformed, "", ""},
        request_case{"bare_line_feed", "GET / HTTP/1.1\nHost: a\r\n\r\n", request_reading::malformed, "", ""},
        request_case{"control_byte_in_a_value", std::string("GET / HTTP/1.1\r\nHost: a\0b\r\n\r\n", 30),
                     request_reading::malformed, "", ""},
        request_case{"absolute_target", "GET http://evil/ HTTP/1.1\r\n\r\n", request_reading::malformed, "", ""},
        request_case{"other_protocol", "GET / HTTP/2.0\r\n\r\n", request_reading::malformed, "", ""},
        request_case{"no_version", "GET /\r\n\r\n", request_reading::malformed, "", ""},
        request_case{"blank_in_a_name", "GET / HTTP/1.1\r\nHo st: a\r\n\r\n", request_reading::malformed, "", ""}),
    case_name());

struct host_case {
    const char* name;
    const char* host;
    bool taken;
};

// The port is fixed at 8437 in the test body, so a row turns on its Host text alone.
class LoopbackHost : public ::testing::TestWithParam<host_case> {};

// Taken for this port alone.
TEST_P(LoopbackHost, Taken)
{
    EXPECT_EQ(host_is_loopback(GetParam().host, 8437), GetParam().taken);
}

// The whole text has to match, not its end or a part: "notlocalhost:8437" ends in a good name and
// port, and 18437 ends in the right digits. A browser sends the name it was asked for, so a
// foreign name that resolves to this machine still arrives as that name and is refused.
INSTANTIATE_TEST_SUITE_P(Serve, LoopbackHost,
                         ::testing::Values(host_case{"address", "127.0.0.1:8437", true},
                                           host_case{"name", "localhost:8437", true},
                                           host_case{"name_in_capitals", "LocalHost:8437", true},
                                           host_case{"other_port", "127.0.0.1:8438", false},
                                           host_case{"no_port", "localhost", false},
                                           host_case{"port_alone", ":8437", false},
                                           host_case{"rebound_name", "evil.example:8437", false},
                                           host_case{"name_ending_so", "notlocalhost:8437", false},
                                           host_case{"longer_port", "127.0.0.1:18437", false},
                                           host_case{"other_loopback", "127.0.0.2:8437", false},
                                           host_case{"empty", "", false}),
                         case_name());

// A sequence of reads, and after each whether the outline is drawn again
// and with what ('-' for a missing file): drawn once the same new bytes
// are read twice in a row.
struct watch_case {
    const char* name;
    // An empty optional is a missing file; an empty string is a file that exists with no bytes in
    // it, as after a truncate.
    std::vector<std::optional<std::string>> reads;
    std::string draws;  // one letter a read: the bytes drawn, '.' for none, '-' for missing
};

class SaveSettling : public ::testing::TestWithParam<watch_case> {};

TEST_P(SaveSettling, Draws)
{
    // One watch lives through the whole sequence, since each answer depends on the reads before
    // it.
    outline_watch watch;
    std::string draws;
    for (const std::optional<std::string>& read : GetParam().reads) {
        // changed() takes the read in and is called once for each; settled() is asked only after
        // it said yes, and is empty when the missing file is what settled. One letter stands for
        // the bytes, so "b12" shows as b. An empty outline that settled would add no letter at
        // all.
        if (!watch.changed(read))
            draws += '.';
        else
            draws += watch.settled() ? watch.settled()->substr(0, 1) : "-";
    }
    EXPECT_EQ(draws, GetParam().draws);
}

const std::optional<std::string> gone;
// The count must not be negative: the cast to size_t would turn it into a huge length.
std::vector<std::optional<std::string>> missing_for(int reads)
{
    return std::vector<std::optional<std::string>>(static_cast<std::size_t>(reads), gone);
}

// The first list is taken by value, so it can be extended and returned without touching the
// caller's.
std::vector<std::optional<std::string>> joined(std::vector<std::optional<std::string>> a,
                                               const std::vector<std::optional<std::string>>& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// A change between reads starts the wait again: after "b1" comes "b12", which is drawn only when
// read a second time. A missing file is given longer once something was drawn: 19 missing reads
// draw nothing, and the 20th draws '-', once. With nothing drawn yet, the first read counts at
// once, even a missing one.
INSTANTIATE_TEST_SUITE_P(
    Serve, SaveSettling,
    ::testing::Values(
        watch_case{"first_read_draws_at_once", {std::string("a")}, "a"},
        watch_case{"unchanged_draws_nothing", {std::string("a"), std::string("a"), std::string("a")}, "a.."},
        watch_case{"new_bytes_twice", {std::string("a"), std::string("b"), std::string("b"), std::string("b")},
                   "a.b."},
        watch_case{"two_part_write_draws_whole",
                   {std::string("a"), std::string("b1"), std::string("b12"), std::string("b12")}, "a..b"},
        watch_case{"a_truncate_then_a_write", {std::string("a"), std::string(), std::string("c"), std::string("c")},
                   "a..c"},
        watch_case{"back_to_drawn_bytes",
                   {std::string("a"), std::string("b"), std::string("a"), std::string("a")}, "a..."},
        watch_case{"a_delete_then_a_new_file", {std::string("a"), gone, gone, std::string("d"), std::string("d")},
                   "a...d"},
        watch_case{"missing_a_while", joined({std::string("a")}, joined(missing_for(19), {std::string("a")})),
                   "a" + std::string(20, '.')},
        watch_case{"missing_too_long_draws_once", joined({std::string("a")}, missing_for(22)),
                   "a" + std::string(19, '.') + "-.."},
        watch_case{"missing_at_start", {gone, gone, std::string("e"), std::string("e")}, "-..e"}),
    case_name());

// The smallest page holding the places the tests look at: the policy's script-src, the body, the
// drawing and the page's own script.
const std::string written = "<!DOCTYPE html>\n<html>\n<head>\n<meta http-equiv=\"Content-Security-Policy\" "
                            "content=\"default-src 'none'; script-src 'sha256-X='\">\n</head>\n<body>\n<main>drawn"
                            "</main>\n<script>page</script>\n</body>\n</html>\n";

TEST(ServedPage, AllowsTheLiveScriptByItsHashAndTheConnectionBack)
{
    std::string served = served_page(written, 7, "");
    // The new hash joins the old one, so the page's own script may still run.
    EXPECT_NE(served.find("content=\"default-src 'none'; script-src 'sha256-X=' 'sha256-"), std::string::npos);
    // A SHA-256 is 32 bytes, whose base64 form ends in a single '='. With default-src 'none', the
    // event stream needs a connect-src of its own.
    EXPECT_NE(served.find("='; connect-src 'self'\">"), std::string::npos);
    EXPECT_NE(served.find("<div id=\"live\" hidden data-generation=\"7\"></div>\n<script>"), std::string::npos);
    EXPECT_LT(served.find("<script>page</script>"), served.find("new EventSource('/events')"));
    // find() gives npos, the largest value, for text that is absent. The comparison above would
    // therefore hold without any EventSource; this one would not.
    EXPECT_LT(served.find("EventSource"), served.find("</body>"));
    EXPECT_EQ(served.find("role=\"alert\""), std::string::npos);
}

TEST(ServedPage, PutsTheErrorsInAnAlertOverTheDrawing)
{
    // The errors arrive already escaped and must come out unchanged, with &amp; not escaped a
    // second time.
    std::string served = served_page(written, 2, "m.txt:3: error: a &amp; b\n");
    std::size_t alert = served.find("<div id=\"live-errors\" role=\"alert\"");
    ASSERT_NE(alert, std::string::npos);
    EXPECT_LT(served.find("<body>"), alert);
    EXPECT_LT(alert, served.find("<main>drawn</main>"));
    EXPECT_NE(served.find("m.txt:3: error: a &amp; b\n</pre>"), std::string::npos);
}

}  // namespace
