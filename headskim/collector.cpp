#include "collector.h"

#include "dos_text.h"

#include <cstring>
#include <string_view>

namespace {

// The stop rule.  A line stops the copy when it starts with one of its
// mode's words, or, in assembler, with a visible character other than ';'.
// So many bytes of a line decide it: the longest word, "#include".
constexpr std::size_t look_ahead = 8;

bool starts_with(const char* line, std::size_t n, std::string_view word)
{
    return n >= word.size() && std::memcmp(line, word.data(), word.size()) == 0;
}

bool asm_code_start(unsigned char first)
{
    return first >= 0x21 && first <= 0x7E && first != ';';
}

// Whether a line that starts with first may stop the copy: the first byte
// of a word, or of code.  Most lines cannot, and are not put to the rule.
bool may_stop(unsigned char first, bool asm_source)
{
    return asm_source ? first == '\t' || asm_code_start(first) : first == '#';
}

// Writes the lines of the n bytes at block, each line feed as CR LF, up
// to the first line that stops the copy or lies too near the block's end
// to tell (or the end); returns how many bytes it took.
std::size_t copy_lines(dos_text::writer& out, const char* block, std::size_t n, bool asm_source)
{
    const char* const end = block + n;
    for (const char* line = block; line < end && !out.failed();) {
        const void* lf = std::memchr(line, '\n', static_cast<std::size_t>(end - line));
        if (!lf) {
            out.write(line, static_cast<std::size_t>(end - line));
            break;
        }
        out.put_line(line, static_cast<std::size_t>(static_cast<const char*>(lf) - line));
        line = static_cast<const char*>(lf) + 1;
        auto at_hand = static_cast<std::size_t>(end - line);
        if (at_hand > 0 && may_stop(static_cast<unsigned char>(*line), asm_source) &&
            (at_hand < look_ahead || stops_copy(line, at_hand, asm_source)))
            return static_cast<std::size_t>(line - block);
    }
    return n;
}

}  // namespace

bool stops_copy(const char* line, std::size_t n, bool asm_source)
{
    if (!asm_source)
        return starts_with(line, n, "#include");
    return (n > 0 && asm_code_start(static_cast<unsigned char>(line[0]))) || starts_with(line, n, "\tpublic") ||
           starts_with(line, n, "\tTITLE") || starts_with(line, n, "\ttitle");
}

std::string banner_name(const std::string& name)
{
    std::string shown = name;
    for (char& c : shown)
        if ((c >= 1 && c <= 31) || c == 127)
            c = '?';
    return shown;
}

void write_banner(dos_text::writer& out, const std::string& source_name)
{
    std::string banner = "\n---------************* " + banner_name(source_name) + " *************-------\n\n";
    out.write(banner.data(), banner.size());
}

void copy_header(dos_text::reader& in, dos_text::writer& out, bool asm_source)
{
    // A line is put to the stop rule only with the bytes that decide it at
    // hand (or all the source has left); a line longer than the block
    // streams through.  A failed write ends the copy: the rest of the
    // source need not be read.  The byte order mark that an editor may
    // put first is no part of the header, and must not hide the first
    // line from the stop rule.
    skip_utf8_bom(in);
    for (bool at_line_start = true; !out.failed();) {
        std::size_t n = in.ensure(look_ahead);
        if (n == 0 || (at_line_start && stops_copy(in.data(), n, asm_source)))
            return;
        std::size_t taken = copy_lines(out, in.data(), n, asm_source);
        at_line_start = in.data()[taken - 1] == '\n';
        in.consume(taken);
    }
}
