#include "journal.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace {

const char hex_digits[] = "0123456789abcdef";

void put_hex(std::string& text, std::uint64_t n)
{
    for (int shift = 60; shift >= 0; shift -= 4)
        text += hex_digits[(n >> shift) & 0xf];
}

// Reads one number in the given base at text[at], up to the byte end;
// nothing on any other byte or an overflow.
bool take_number(const std::string& text, std::size_t& at, char end, unsigned base, std::uint64_t& n)
{
    std::size_t start = at;
    n = 0;
    for (; at < text.size() && text[at] != end; ++at) {
        const char* digit = std::strchr(hex_digits, text[at]);
        unsigned value = digit && *digit ? static_cast<unsigned>(digit - hex_digits) : base;
        if (value >= base || n > (UINT64_MAX - value) / base)
            return false;
        n = n * base + value;
    }
    if (at == start || at >= text.size() || at - start > 20)
        return false;
    ++at;
    return true;
}

}  // namespace

std::uint64_t checksum(const char* bytes, std::size_t n, std::uint64_t sum)
{
    for (std::size_t i = 0; i < n; ++i)
        sum = (sum ^ static_cast<unsigned char>(bytes[i])) * 1099511628211ull;
    return sum;
}

std::string journal_text(const journal_record& record)
{
    std::string text = std::to_string(record.length) + "\n" + record.source.substr(0, most_source_bytes);
    text += '\0';
    put_hex(text, record.tail_sum);
    text += ' ';
    put_hex(text, record.identity);
    text += ' ';
    if (!record.closed)
        text += "open ";
    put_hex(text, record.end);
    text += ' ';
    put_hex(text, record.entry_sum);
    text += ' ';
    put_hex(text, checksum(text.data(), text.size()));
    text += '\n';
    text.resize((text.size() / journal_block + 1) * journal_block, '\0');
    return text;
}

journal_reading read_journal_text(const std::string& text)
{
    journal_reading reading;
    if (text.find_first_not_of('\0') == std::string::npos)
        return reading;
    // A record begins with the length in decimal and a line feed, and
    // holds a NUL byte after the source's name; a power loss may keep only
    // a part of it, the rest NUL bytes.  A text file has no NUL byte.
    const std::size_t digits = std::min(text.find_first_not_of("0123456789"), text.size());
    const bool journal_start =
        text[0] == '\0' || (digits > 0 && digits <= 20 && digits < text.size() &&
                            (text[digits] == '\n' || text[digits] == '\0') && text.find('\0') != std::string::npos);
    if (!journal_start) {
        reading.found = journal_reading::not_a_journal;
        return reading;
    }
    reading.found = journal_reading::not_a_record;
    journal_record& r = reading.read;
    std::size_t at = 0;
    if (!take_number(text, at, '\n', 10, r.length))
        return reading;
    std::size_t name_end = text.find('\0', at);
    if (name_end == std::string::npos)
        return reading;
    r.source = text.substr(at, name_end - at);
    at = name_end + 1;
    if (!take_number(text, at, ' ', 16, r.tail_sum) || !take_number(text, at, ' ', 16, r.identity))
        return reading;
    r.closed = text.compare(at, 5, "open ") != 0;
    if (!r.closed)
        at += 5;
    if (!take_number(text, at, ' ', 16, r.end) || !take_number(text, at, ' ', 16, r.entry_sum))
        return reading;
    std::size_t summed = at;
    std::uint64_t sum = 0;
    if (take_number(text, at, '\n', 16, sum) && sum == checksum(text.data(), summed) && r.end >= r.length)
        reading.found = journal_reading::record;
    return reading;
}
