#include "journal.h"

std::string journal_text(const journal_record& record)
{
    return std::to_string(record.length) + "\n" + record.source;
}

std::optional<journal_record> read_journal_text(const std::string& text)
{
    std::size_t end = text.find('\n');
    if (end == 0 || end == std::string::npos || end > 20)
        return std::nullopt;
    journal_record record;
    for (std::size_t i = 0; i < end; ++i) {
        unsigned digit = static_cast<unsigned char>(text[i]) - '0';
        if (digit > 9 || record.length > (UINT64_MAX - digit) / 10)
            return std::nullopt;
        record.length = record.length * 10 + digit;
    }
    record.source = text.substr(end + 1);
    return record;
}
