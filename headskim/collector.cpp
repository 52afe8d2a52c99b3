#include "collector.h"

#include "../common/dos_text.h"

#include <cstdio>
#include <cstring>
#include <string>

const char* source_name = nullptr;
const char* collect_name = nullptr;
int asm_mode = 0;

namespace {

bool ends_with(const char* name, std::size_t len, const char* suffix)
{
    std::size_t n = std::strlen(suffix);
    return len >= n && std::memcmp(name + len - n, suffix, n) == 0;
}

bool starts_with(const char* line, std::size_t n, const char* word)
{
    std::size_t len = std::strlen(word);
    return n >= len && std::memcmp(line, word, len) == 0;
}

// The next line start after p, up to end, whose line might stop the copy,
// or null.  Only a "#" can start a C stop line, so long runs of other lines
// go by in one search; in assembler nearly any line might, so every line
// start is a candidate.
const char* next_candidate(const char* p, const char* end, bool asm_source)
{
    if (asm_source) {
        const char* line_feed = static_cast<const char*>(std::memchr(p, '\n', static_cast<std::size_t>(end - p)));
        return line_feed && line_feed + 1 < end ? line_feed + 1 : nullptr;
    }
    // The line at p has been tested already, so a "#" at p itself is not
    // a line start to look at.
    for (const char* q = p + 1; q < end; ++q) {
        q = static_cast<const char*>(std::memchr(q, '#', static_cast<std::size_t>(end - q)));
        if (!q)
            return nullptr;
        if (q[-1] == '\n')
            return q;
    }
    return nullptr;
}

// Copies the line at hand and the lines behind it up to the next line that
// needs the stop test (or the end), streaming lines of any length.  A
// failed write ends it: the rest of the source need not be read.
void copy_lines(dos_text::reader& in, dos_text::writer& out, bool asm_source)
{
    while (!out.failed() && in.ensure(1)) {
        const char* p = in.data();
        const char* end = p + in.available();
        const char* candidate = next_candidate(p, end, asm_source);
        const char* stop = candidate ? candidate : end;
        out.write(p, static_cast<std::size_t>(stop - p));
        in.consume(static_cast<std::size_t>(stop - p));
        if (candidate || stop[-1] == '\n')
            return;
    }
}

}  // namespace

int check_args(int argc, char** argv)
{
    if (argc != 2) {
        std::fputs("no file name !!!", stdout);
        return 1;
    }
    source_name = argv[1];
    std::size_t len = std::strlen(source_name);
    if (len < 3) {
        std::fputs("bad source filename\n", stdout);
        return 1;
    }
    if (ends_with(source_name, len, ".c")) {
        asm_mode = 0;
    } else if (ends_with(source_name, len, ".asm")) {
        asm_mode = 1;
    } else {
        std::fputs("must be .c or .asm file\n", stdout);
        return 1;
    }
    collect_name = "headskim.out";
    return 0;
}

bool stops_copy(const char* line, std::size_t n, bool asm_source)
{
    if (!asm_source)
        return starts_with(line, n, "#include");
    if (n == 0)
        return false;
    unsigned char first = static_cast<unsigned char>(line[0]);
    if (first >= 0x21 && first <= 0x7E && first != ';')
        return true;
    return starts_with(line, n, "\tpublic") || starts_with(line, n, "\tTITLE") || starts_with(line, n, "\ttitle");
}

void write_banner(dos_text::writer& out)
{
    std::string banner = std::string("\n---------************* ") + source_name + " *************-------\n\n";
    out.write(banner.data(), banner.size());
}

void copy_header(dos_text::reader& in, dos_text::writer& out, bool asm_source)
{
    // The longest stop word is eight bytes, so that much look-ahead decides.
    const std::size_t look_ahead = 8;
    while (!out.failed()) {
        std::size_t n = in.ensure(look_ahead);
        if (n == 0 || stops_copy(in.data(), n, asm_source))
            return;
        copy_lines(in, out, asm_source);
    }
}

void reset_collector()
{
    source_name = nullptr;
    collect_name = nullptr;
    asm_mode = 0;
}
