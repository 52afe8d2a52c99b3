#include "collector.h"

#include "dos_text.h"
#include "line_copy.h"

#include <cstring>

namespace {

// The stop rule.  A line stops the copy when it starts with one of its
// mode's words, or, in assembler, with a visible character other than ';'.
// The look-ahead and the first bytes the line copy asks about both follow
// from it.
constexpr const char* c_stop_words[] = {"#include"};
constexpr const char* asm_stop_words[] = {"\tpublic", "\tTITLE", "\ttitle"};

constexpr bool asm_code_start(unsigned char first)
{
    return first >= 0x21 && first <= 0x7E && first != ';';
}

constexpr std::size_t length_of(const char* word)
{
    std::size_t n = 0;
    while (word[n])
        ++n;
    return n;
}

constexpr std::size_t longest_stop_word()
{
    std::size_t longest = 1;
    for (const char* word : c_stop_words)
        longest = length_of(word) > longest ? length_of(word) : longest;
    for (const char* word : asm_stop_words)
        longest = length_of(word) > longest ? length_of(word) : longest;
    return longest;
}

// So many bytes of a line decide the stop test.
constexpr std::size_t look_ahead = longest_stop_word();

bool starts_with(const char* line, std::size_t n, const char* word)
{
    std::size_t len = std::strlen(word);
    return n >= len && std::memcmp(line, word, len) == 0;
}

template <std::size_t count>
bool starts_with_any(const char* line, std::size_t n, const char* const (&words)[count])
{
    for (const char* word : words)
        if (starts_with(line, n, word))
            return true;
    return false;
}

bool c_line_stops(const char* line, std::size_t n)
{
    return stops_copy(line, n, false);
}

bool asm_line_stops(const char* line, std::size_t n)
{
    return stops_copy(line, n, true);
}

// The line copy asks the rule itself of each line whose first byte may
// stop the copy.
constexpr line_copy::stop_test stop_test_of(bool asm_source)
{
    line_copy::stop_test test;
    for (int b = 0; b < 256; ++b)
        test.starts[b] = asm_source && asm_code_start(static_cast<unsigned char>(b));
    for (const char* word : c_stop_words)
        test.starts[static_cast<unsigned char>(word[0])] |= !asm_source;
    for (const char* word : asm_stop_words)
        test.starts[static_cast<unsigned char>(word[0])] |= asm_source;
    test.look_ahead = look_ahead;
    test.stops = asm_source ? asm_line_stops : c_line_stops;
    return test;
}

constexpr line_copy::stop_test c_stop_test = stop_test_of(false);
constexpr line_copy::stop_test asm_stop_test = stop_test_of(true);

// Copies the line at hand and the lines behind it up to the next line that
// stops the copy, or that may and lies too near the block's end to tell (or
// the end), streaming lines of any length.  A failed write ends it: the
// rest of the source need not be read.
void copy_lines(dos_text::reader& in, dos_text::writer& out, const line_copy::stop_test& test)
{
    while (!out.failed() && in.ensure(1)) {
        std::size_t n = in.available();
        std::size_t taken = line_copy::write_lines(out, in.data(), n, test);
        bool line_ended = in.data()[taken - 1] == '\n';
        in.consume(taken);
        // A line feed at the end of the block leaves the next line's test
        // to the look-ahead.
        if (taken < n || line_ended)
            return;
    }
}

}  // namespace

bool stops_copy(const char* line, std::size_t n, bool asm_source)
{
    if (!asm_source)
        return starts_with_any(line, n, c_stop_words);
    return (n > 0 && asm_code_start(static_cast<unsigned char>(line[0]))) ||
           starts_with_any(line, n, asm_stop_words);
}

std::string banner_name(const std::string& name)
{
    std::string shown = name;
    for (char& c : shown)
        if ((c >= 1 && c <= 31) || c == 127)
            c = '?';
    return shown;
}

// The banner up to the source's name: how every entry begins.
const char banner_lead[] = "\n---------************* ";

void write_banner(dos_text::writer& out, const std::string& source_name)
{
    std::string banner = banner_lead + banner_name(source_name) + " *************-------\n\n";
    out.write(banner.data(), banner.size());
}

std::string stored_banner_lead()
{
    std::string stored;
    auto keep = [&stored](const char* bytes, std::size_t n) {
        stored.append(bytes, n);
        return true;
    };
    dos_text::writer out(keep, 0, 64);
    out.put(banner_lead);
    out.flush();
    return stored;
}

void copy_header(dos_text::reader& in, dos_text::writer& out, bool asm_source)
{
    const line_copy::stop_test& test = asm_source ? asm_stop_test : c_stop_test;
    while (!out.failed()) {
        std::size_t n = in.ensure(look_ahead);
        if (n == 0 || stops_copy(in.data(), n, asm_source))
            return;
        copy_lines(in, out, test);
    }
}
