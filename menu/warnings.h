// The warnings barforge and barview give, each with the name that turns it
// off (-Wno-NAME) or makes it an error (-Werror=NAME), as gcc's have.
#ifndef BARFORGE_WARNINGS_H
#define BARFORGE_WARNINGS_H

#include <cstddef>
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
    no_titles,         // the outline gives the bar nothing
};
constexpr std::size_t warning_count = 8;

// "bar-width" for warning::bar_width, and back; nothing for an unknown name.
const char* warning_name(warning w);
std::optional<warning> warning_named(const std::string& name);
// What each warning is about, in a few words.
const char* warning_summary(warning w);

// How the command line asked each warning to be treated.  A later option
// wins over an earlier one about the same warning, as in gcc.
class warning_policy {
public:
    enum treatment { off, warn, fail };

    void turn_off(warning w) { set_[index(w)] = off; }
    void make_error(warning w) { set_[index(w)] = fail; }
    void make_all_errors() { all_fail_ = true; }
    treatment of(warning w) const
    {
        treatment t = set_[index(w)];
        return t == off ? off : t == fail || all_fail_ ? fail : warn;
    }

private:
    static std::size_t index(warning w) { return static_cast<std::size_t>(w); }
    treatment set_[warning_count] = {warn, warn, warn, warn, warn, warn, warn, warn};
    bool all_fail_ = false;
};

#endif
