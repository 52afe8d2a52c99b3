// What a phase found, for the driver to print (console_report.h): library
// code never prints.
#ifndef REPORT_DIAGNOSTICS_H
#define REPORT_DIAGNOSTICS_H

#include <algorithm>
#include <charconv>
#include <cstddef>
#include <deque>
#include <string>
#include <vector>

struct diagnostic {
    enum kind {
        message,  // one of the tool's own console lines, printed as it stands
        failure,  // the same, for a line that says the run failed
        warning,  // FILE:LINE:COLUMN: warning: TEXT
        error,    // FILE:LINE:COLUMN: error: TEXT
    };
    kind level = message;
    std::string text;    // a message carries its own line end, if any
    std::string file;    // where known
    long line = 0;       // 1-based; 0 when not known
    std::string option;  // the name of the warning that said it, if any
    long column = 0;     // 1-based, in characters of the line; 0 when not known
};

class diagnostics {
public:
    void add(diagnostic::kind level, std::string text, std::string file = {}, long line = 0,
             std::string option = {}, long column = 0)
    {
        diagnostic& d = list_.emplace_back();
        d.level = level;
        d.text = std::move(text);
        d.file = std::move(file);
        d.line = line;
        d.column = column;
        d.option = std::move(option);
    }
    const std::deque<diagnostic>& all() const { return list_; }
    // Puts the warnings and errors in the order of their places, by line
    // and then by column, as a compiler says them; those at one place keep
    // the order they were said in, and every other line keeps its slot.
    void order_by_place();
    // Failures and errors: what makes a run fail.
    std::size_t error_count() const
    {
        std::size_t n = 0;
        for (const diagnostic& d : list_)
            n += d.level == diagnostic::failure || d.level == diagnostic::error;
        return n;
    }

private:
    // A run may say something about every line of its input: as the list
    // grows, what it holds is never moved.
    std::deque<diagnostic> list_;
};

inline void diagnostics::order_by_place()
{
    auto before = [](const diagnostic& a, const diagnostic& b) {
        return a.line != b.line ? a.line < b.line : a.column < b.column;
    };
    auto located_here = [](const diagnostic& d) {
        return d.level == diagnostic::warning || d.level == diagnostic::error;
    };
    // Most runs say theirs in order already: one pass tells, moving none.
    const diagnostic* last = nullptr;
    bool ordered = true;
    for (const diagnostic& d : list_) {
        if (!located_here(d))
            continue;
        if (last && before(d, *last)) {
            ordered = false;
            break;
        }
        last = &d;
    }
    if (ordered)
        return;
    std::vector<std::size_t> slots;
    for (std::size_t i = 0; i < list_.size(); ++i)
        if (located_here(list_[i]))
            slots.push_back(i);
    std::vector<diagnostic> located;
    located.reserve(slots.size());
    for (std::size_t slot : slots)
        located.push_back(std::move(list_[slot]));
    std::stable_sort(located.begin(), located.end(), before);
    for (std::size_t k = 0; k < slots.size(); ++k)
        list_[slots[k]] = std::move(located[k]);
}

// Appends s to out with every byte a terminal would act on (0 to 31 and
// 127) written as a C octal escape, so that no text in a message can move
// the cursor.  The plain stretches between such bytes go in whole.
inline void append_terminal_safe(std::string& out, const std::string& s)
{
    std::size_t plain = 0;
    for (std::size_t i = 0; i < s.size(); ++i) {
        auto c = static_cast<unsigned char>(s[i]);
        if (c >= 32 && c != 127)
            continue;
        out.append(s, plain, i - plain);
        const char digits[] = {'\\', static_cast<char>('0' + (c >> 6)), static_cast<char>('0' + ((c >> 3) & 7)),
                               static_cast<char>('0' + (c & 7))};
        out.append(digits, sizeof digits);
        plain = i + 1;
    }
    out.append(s, plain, std::string::npos);
}

inline std::string terminal_safe(const std::string& s)
{
    std::string out;
    append_terminal_safe(out, s);
    return out;
}

inline bool is_console_line(const diagnostic& d)
{
    return d.level == diagnostic::message || d.level == diagnostic::failure;
}

// Appends a warning or an error to out in the form compilers and editors
// know, with the name of the warning that said it as gcc shows it:
// "FILE:LINE:COLUMN: warning: TEXT [-Wname]",
// "FILE:LINE:COLUMN: error: TEXT [-Werror=name]"; the line and the column
// where they are known.
inline void append_located_line(std::string& out, const diagnostic& d)
{
    bool warns = d.level == diagnostic::warning;
    append_terminal_safe(out, d.file);
    if (d.line > 0) {
        // Room for ":LINE" in the first half and ":COLUMN" in the second.
        char place[48] = ":";
        char* end = std::to_chars(place + 1, place + sizeof place / 2, d.line).ptr;
        if (d.column > 0) {
            *end++ = ':';
            end = std::to_chars(end, place + sizeof place, d.column).ptr;
        }
        out.append(place, static_cast<std::size_t>(end - place));
    }
    out += warns ? ": warning: " : ": error: ";
    append_terminal_safe(out, d.text);
    if (!d.option.empty()) {
        out += warns ? " [-W" : " [-Werror=";
        out += d.option;
        out += ']';
    }
    out += '\n';
}

inline std::string located_line(const diagnostic& d)
{
    std::string line;
    append_located_line(line, d);
    return line;
}

#endif
