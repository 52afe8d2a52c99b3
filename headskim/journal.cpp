#include "journal.h"

namespace {

const std::size_t most_digits = 20;  // of a 64-bit length

}  // namespace

std::string journal_text(const journal_record& record)
{
    std::string text = std::to_string(record.length) + "\n" + record.source;
    text.resize((text.size() / journal_block + 1) * journal_block, '\0');
    return text;
}

bool begins_journal_text(const std::string& text)
{
    std::size_t end = text.find('\n');
    return end > 0 && end <= most_digits && end != std::string::npos &&
           text.find_first_not_of("0123456789") == end;
}

std::optional<journal_record> read_journal_text(const std::string& text)
{
    std::string record_text = text.substr(0, text.find('\0'));
    if (!begins_journal_text(record_text))
        return std::nullopt;
    std::size_t end = record_text.find('\n');
    journal_record record;
    for (std::size_t i = 0; i < end; ++i) {
        unsigned digit = static_cast<unsigned char>(record_text[i]) - '0';
        if (record.length > (UINT64_MAX - digit) / 10)
            return std::nullopt;
        record.length = record.length * 10 + digit;
    }
    record.source = record_text.substr(end + 1);
    return record;
}
