// The header filter on arbitrary bytes, in both modes: the entry must be
// the banner, then whole lines of the source up to the first stop line.
#include "collector.h"
#include "dos_text.h"
#include "memory_streams.h"
#include "stored_text.h"

#include <string>

namespace {

// CR LF back to LF, checking that no other carriage return is there.
std::string without_crlf(const std::string& stored)
{
    std::string out;
    for (std::size_t i = 0; i < stored.size(); ++i) {
        if (stored[i] == '\r') {
            require(i + 1 < stored.size() && stored[i + 1] == '\n', "every CR stands before an LF");
            continue;
        }
        require(stored[i] != '\n' || (i > 0 && stored[i - 1] == '\r'), "every LF is stored as CR LF");
        out += stored[i];
    }
    return out;
}

void check_entry(const std::string& source, const std::string& entry, bool asm_source, const char* source_name)
{
    std::string banner = std::string("\n---------************* ") + source_name + " *************-------\n\n";
    std::string text = without_crlf(entry);
    require(text.compare(0, banner.size(), banner) == 0, "the entry opens with the banner");
    std::string copied = text.substr(banner.size());
    require(source.compare(0, copied.size(), copied) == 0, "the header is a prefix of the source");
    require(copied.empty() || copied.back() == '\n' || copied.size() == source.size(),
            "the header is made of whole lines");
    // No copied line stops the copy; the first line left out does.
    for (std::size_t at = 0; at < copied.size(); at = source.find('\n', at) + 1) {
        require(!stops_copy(source.data() + at, source.size() - at, asm_source), "no copied line is a stop line");
        if (source.find('\n', at) == std::string::npos)
            break;
    }
    if (copied.size() < source.size())
        require(stops_copy(source.data() + copied.size(), source.size() - copied.size(), asm_source),
                "the copy ends at a stop line");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    std::string raw(reinterpret_cast<const char*>(data), size);
    std::string source = read_back(raw);
    // A leading UTF-8 byte order mark, as the reader delivers it, is no
    // part of the header.
    if (source.compare(0, 3, "\xEF\xBB\xBF") == 0)
        source.erase(0, 3);
    for (bool asm_source : {false, true}) {
        const char* source_name = asm_source ? "fuzz.asm" : "fuzz.c";
        input_bytes in(raw);
        output_bytes out;
        dos_text::reader reader(in.get());
        dos_text::writer writer(out.get());
        write_banner(writer, source_name);
        copy_header(reader, writer, asm_source);
        require(writer.flush(), "memory writes succeed");
        require(!reader.failed(), "memory reads succeed");
        std::string entry = out.text();
        check_entry(source, entry, asm_source, source_name);
    }
    return 0;
}
