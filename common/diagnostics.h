// What a phase found, for the driver to print: library code never prints.
#ifndef DIAGNOSTICS_H
#define DIAGNOSTICS_H

#include <cstdio>
#include <string>
#include <vector>

struct diagnostic {
    enum kind {
        message,  // one of the tool's own console lines, printed as it stands
        warning,  // FILE:LINE: warning: TEXT
        error,    // FILE:LINE: error: TEXT
    };
    kind level = message;
    std::string text;  // a message carries its own line end, if any
    std::string file;  // where known
    long line = 0;     // 1-based; 0 when not known
};

class diagnostics {
public:
    void add(diagnostic::kind level, std::string text, std::string file = {}, long line = 0)
    {
        list_.push_back({level, std::move(text), std::move(file), line});
    }
    const std::vector<diagnostic>& all() const { return list_; }
    bool any(diagnostic::kind level) const
    {
        for (const diagnostic& d : list_)
            if (d.level == level)
                return true;
        return false;
    }

private:
    std::vector<diagnostic> list_;
};

// s with every byte a terminal would act on (0 to 31 and 127) written as a
// C octal escape, so that no text in a message can move the cursor.
inline std::string terminal_safe(const std::string& s)
{
    std::string out;
    for (unsigned char c : s) {
        if (c < 32 || c == 127) {
            const char digits[] = {'\\', static_cast<char>('0' + (c >> 6)), static_cast<char>('0' + ((c >> 3) & 7)),
                                   static_cast<char>('0' + (c & 7))};
            out.append(digits, sizeof digits);
        } else {
            out += static_cast<char>(c);
        }
    }
    return out;
}

// A warning or an error in the form compilers and editors know, without
// its line end.
inline std::string diagnostic_line(const diagnostic& d)
{
    std::string where = terminal_safe(d.file);
    if (d.line > 0)
        where += ":" + std::to_string(d.line);
    return where + ": " + (d.level == diagnostic::warning ? "warning" : "error") + ": " + terminal_safe(d.text);
}

// Prints each diagnostic: messages to messages_out as they stand, warnings
// and errors to errors_out in the form compilers and editors know.
inline void print_diagnostics(const diagnostics& found, std::FILE* messages_out, std::FILE* errors_out)
{
    for (const diagnostic& d : found.all()) {
        if (d.level == diagnostic::message) {
            std::fputs(d.text.c_str(), messages_out);
            continue;
        }
        // The tools' own lines come first where both streams are one.
        std::fflush(messages_out);
        std::fprintf(errors_out, "%s\n", diagnostic_line(d).c_str());
    }
}

#endif
