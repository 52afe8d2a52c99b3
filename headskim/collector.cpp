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

// Copies one line, its line feed included, however long it is.
void copy_line(dos_text::reader& in, dos_text::writer& out)
{
    while (in.ensure(1)) {
        const char* p = in.data();
        std::size_t n = in.available();
        if (const void* lf = std::memchr(p, '\n', n)) {
            std::size_t len = static_cast<std::size_t>(static_cast<const char*>(lf) - p);
            out.put_line(p, len);
            in.consume(len + 1);
            return;
        }
        out.put_raw(p, n);
        in.consume(n);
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
        copy_line(in, out);
    }
}

void reset_collector()
{
    source_name = nullptr;
    collect_name = nullptr;
    asm_mode = 0;
}
