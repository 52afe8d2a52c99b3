#include "warnings.h"

namespace {

// Texts held in place, not pointed to, so the table needs no relocation
// and stays in read-only data.
struct warning_entry {
    char name[20];
    char summary[60];
};

// In the order of the enumeration.
const warning_entry entries[warning_count] = {
    {"bar-width", "a title ends past the bar's width"},
    {"drop-down-height", "a drop-down ends past the screen's bottom edge"},
    {"drop-down-width", "a drop-down ends past the screen's right edge"},
    {"wrap", "a position or size does not fit in 16 bits and wraps"},
    {"long-text", "a text is longer than every C89 compiler must accept"},
    {"empty-item", "a blank line makes an empty entry"},
    {"nul-byte", "a NUL byte ends a line's text"},
    {"no-titles", "the outline has no titles"},
};

}  // namespace

const char* warning_name(warning w)
{
    return entries[static_cast<std::size_t>(w)].name;
}

const char* warning_summary(warning w)
{
    return entries[static_cast<std::size_t>(w)].summary;
}

std::optional<warning> warning_named(const std::string& name)
{
    for (std::size_t i = 0; i < warning_count; ++i)
        if (name == entries[i].name)
            return static_cast<warning>(i);
    return std::nullopt;
}
