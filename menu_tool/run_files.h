// A run's files: the outline read, and the outputs, which a failed run
// never leaves half-written, and of which none is written over the
// outline or over another.
#ifndef MENU_TOOL_RUN_FILES_H
#define MENU_TOOL_RUN_FILES_H

#include "command_line.h"
#include "output_file.h"

#include <array>
#include <cstdio>
#include <string>
#include <vector>

class built_menu;
class diagnostics;

// Where the tools' own messages go for an output of that name: standard
// error where the output is standard output, standard output otherwise.
std::FILE* console_for(const std::string& output_name);

// One file a run writes: its name, and what the tool writes there.  The
// SARIF log has no writer: the shell writes it once the run is said.
// The last output may be the log.
struct run_output {
    std::string name;
    tool_output made;
};

// The most files a run writes, the log included.
constexpr std::size_t most_outputs = 4;

// What the driver's last resorts need while a run's files are open: the
// temporary files that a signal handler removes, and where the tool's own
// messages go.
struct run_watch {
    run_watch()
    {
        for (output_target::temporary_watch& t : temporaries)
            t.store(nullptr);
    }
    std::array<output_target::temporary_watch, most_outputs> temporaries;
    std::FILE* console = stdout;
};

class run_files {
public:
    run_files() = default;
    run_files(const run_files&) = delete;
    run_files& operator=(const run_files&) = delete;
    ~run_files() { close_input(outline_); }

    // outputs: the tool's, the one named second on the command line
    // first, then the log, when there is one, last.  Two outputs that are
    // one file are refused before anything is opened, and so is an output
    // that is the outline, by name or by what standard input or output
    // really is, or one the system would not describe; after such a
    // refusal not even the log is written, so that every file stays as
    // it was.  Otherwise the log is opened whatever happened to the
    // outline, so that it can say so; the tool's outputs only after a
    // clean start.  false after the message of the first failure.  watch, when
    // given, holds the names of the temporary files.
    bool open(const std::string& outline_name, const std::vector<run_output>& outputs, diagnostics& found,
              run_watch* watch = nullptr);
    std::FILE* outline() const { return outline_; }
    // The log, to be written and put in place by its owner; it is not
    // open when it could not be, or must not be, written.
    output_file& log() { return files_[log_at_]; }

    // Writes each of the tool's outputs, then puts them in place: those
    // its options name first, the one named second on the command line
    // last, so that a header put in place beside the former tables still
    // declares their root.  false after "Couldn't write NAME, sorry." for
    // the first that failed; the outputs after it are taken back.
    bool write(const built_menu& menu, bool if_changed, diagnostics& found);

    // Where the tools' own messages go: not into an output on standard
    // output.
    std::FILE* console() const { return console_; }

private:
    bool refuse_clashes(diagnostics& found);
    bool refuse_over_outline(const std::string& outline_name, diagnostics& found);
    output_target::sameness over_outline(const std::string& outline_name, const std::string& output_name) const;

    std::vector<run_output> outputs_;
    std::size_t log_at_ = 0;  // past the tool's outputs: its file stays closed where there is no log
    bool keep_log_ = true;    // false after a refusal of two files that are one
    std::FILE* console_ = stdout;
    std::FILE* outline_ = nullptr;
    std::array<output_file, most_outputs> files_;
};

// Whether writing to a and to b may reach one file, as two outputs are
// compared.
bool may_be_one_file(const std::string& a, const std::string& b);

// Opens name into file, or says "Couldn't open NAME to write, sorry.".
bool open_output(output_file& file, const std::string& name, diagnostics& found,
                 output_target::temporary_watch* watch = nullptr);

#endif
