// The warnings barforge and barview give, each with the name that its
// switches take as gcc's do: -WNAME, -Wno-NAME, -Werror=NAME and
// -Wno-error=NAME.  A new warning is one enumerator and one row of
// warning_table; the checks below refuse to build without both.
#ifndef MENU_WARNINGS_H
#define MENU_WARNINGS_H

#include <cstddef>
#include <iterator>
#include <optional>
#include <string>

enum class warning {
    bar_width,         // a title runs past the bar's width
    drop_down_height,  // a drop-down runs past the screen's bottom
    drop_down_width,   // a drop-down runs past the screen's right edge
    wrap,              // a position or size does not fit in 16 bits
    long_text,         // a literal longer than C89 promises
    empty_item,        // a blank line makes an empty entry
    nul_byte,          // a NUL byte cuts a line short
    empty_outline,     // the outline gives the bar nothing
    utf8_outline,      // UTF-8 read as code page 437
    after_last         // no warning: counts them
};

// Texts held in place, not pointed to, so that the table needs no
// relocation and stays in read-only data.
struct warning_entry {
    warning id;
    char name[20];     // as the switches and the messages spell it
    char summary[60];  // what the warning is about, in a few words
};

inline constexpr warning_entry warning_table[] = {
    {warning::bar_width, "bar-width", "a title ends past the bar's width"},
    {warning::drop_down_height, "drop-down-height", "a drop-down ends past the screen's bottom edge"},
    {warning::drop_down_width, "drop-down-width", "a drop-down ends past the screen's right edge"},
    {warning::wrap, "wrap", "a position or size does not fit in 16 bits and wraps"},
    {warning::long_text, "long-text", "a text is longer than every C89 compiler must accept"},
    {warning::empty_item, "empty-item", "a blank line makes an empty entry"},
    {warning::nul_byte, "nul-byte", "a NUL byte ends a line's text"},
    {warning::empty_outline, "empty-outline", "the outline has no titles"},
    {warning::utf8_outline, "utf8-outline", "an outline in UTF-8 is read as code page 437"},
};

constexpr std::size_t warning_count = std::size(warning_table);

// Every enumerator has its row, in the enumeration's order, with a name,
// and no name is given twice.  Every warning starts on, so -Wall and
// -Wextra leave each as it is.
constexpr bool warning_table_is_whole()
{
    if (warning_count != static_cast<std::size_t>(warning::after_last))
        return false;
    for (std::size_t i = 0; i < warning_count; ++i) {
        const warning_entry& e = warning_table[i];
        if (e.id != static_cast<warning>(i) || e.name[0] == '\0' || e.summary[0] == '\0')
            return false;
        for (std::size_t j = 0; j < i; ++j)
            if (std::char_traits<char>::compare(e.name, warning_table[j].name, sizeof e.name) == 0)
                return false;
    }
    return true;
}
static_assert(warning_table_is_whole(), "each warning needs one row of warning_table, in order");

inline const warning_entry& entry_of(warning w)
{
    return warning_table[static_cast<std::size_t>(w)];
}
inline const char* warning_name(warning w)
{
    return entry_of(w).name;
}
inline const char* warning_summary(warning w)
{
    return entry_of(w).summary;
}
// bar-width gives warning::bar_width; an old name still taken (no-titles)
// gives the warning it became; nothing for an unknown name.
std::optional<warning> warning_named(const std::string& name);

// How the command line asked each warning to be treated, as gcc does: a
// later option wins over an earlier one about the same warning, and what
// an option says of one warning wins over -Werror and -Wno-error.
class warning_policy {
public:
    enum treatment { off, warn, fail };

    void turn_on(warning w) { turned_off_[index(w)] = false; }  // -WNAME
    void turn_off(warning w) { turned_off_[index(w)] = true; }  // -Wno-NAME
    // -Werror=NAME, which turns it on too
    void make_error(warning w)
    {
        turn_on(w);
        as_error_[index(w)] = yes;
    }
    void make_no_error(warning w) { as_error_[index(w)] = no; }  // -Wno-error=NAME
    void make_all_errors(bool all) { all_fail_ = all; }          // -Werror, -Wno-error
    // -w, which leaves every warning out, wherever it stands and whatever
    // else speaks of a warning, as gcc's does.
    void leave_all_out() { all_out_ = true; }
    treatment of(warning w) const
    {
        if (all_out_ || turned_off_[index(w)])
            return off;
        choice e = as_error_[index(w)];
        return e == yes || (e == unsaid && all_fail_) ? fail : warn;
    }

private:
    enum choice { unsaid, yes, no };
    static std::size_t index(warning w) { return static_cast<std::size_t>(w); }

    bool turned_off_[warning_count] = {};  // every warning starts on
    choice as_error_[warning_count] = {};
    bool all_fail_ = false;
    bool all_out_ = false;
};

#endif
