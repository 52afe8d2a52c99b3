// A run's two files: the outline read, and the output, which a failed run
// never leaves half-written.
#ifndef BARFORGE_RUN_FILES_H
#define BARFORGE_RUN_FILES_H

#include "output_file.h"

#include <cstdio>
#include <string>

class diagnostics;

// Where the tools' own messages go for an output of that name: standard
// error where the output is standard output, standard output otherwise.
std::FILE* console_for(const std::string& output_name);

// What the driver's last resorts need while a run's files are open: the
// temporary output, header and SARIF log that a signal handler
// removes, and where the tool's own messages go.
struct run_watch {
    output_target::temporary_watch temporary{nullptr};
    output_target::temporary_watch header_temporary{nullptr};  // --header's
    output_target::temporary_watch log_temporary{nullptr};
    std::FILE* console = stdout;
};

class run_files {
public:
    run_files() = default;
    run_files(const run_files&) = delete;
    run_files& operator=(const run_files&) = delete;
    ~run_files() { close_input(outline_); }

    // Opens the outline, then the output; false after the message of the
    // first that fails.  An output that is the outline itself, by name or
    // by what standard input or output really is, is refused before
    // anything is touched, and so is one the system would not describe.
    // watch, when given, holds the temporary output's name.
    bool open(const std::string& outline_name, const std::string& output_name, diagnostics& found,
              run_watch* watch = nullptr);
    // After open: opens the header that goes beside the output, refused
    // over the outline as the output is; false after its message.
    bool open_header(const std::string& header_name, diagnostics& found, run_watch* watch = nullptr);
    std::FILE* outline() const { return outline_; }
    std::FILE* output() const { return output_.stream(); }
    std::FILE* header() const { return header_.stream(); }

    // Puts the header (when open) and then the output in place; false
    // after "Couldn't write NAME, sorry." when one of them, or the writing
    // of it, failed.  Unless this succeeds, the output is taken back when
    // the run ends, and so is the header unless it alone was put in place.
    bool commit(bool written, bool header_written, diagnostics& found);

    // Where the tools' own messages go: not into an output on standard
    // output.
    std::FILE* console() const { return console_; }

private:
    bool open_output(const std::string& outline_name, const std::string& output_name, diagnostics& found,
                     run_watch* watch);
    output_target::sameness overlap(const std::string& outline_name, const std::string& output_name) const;

    std::string output_name_;
    std::string header_name_;
    std::FILE* console_ = stdout;
    std::FILE* outline_ = nullptr;
    output_file output_;
    output_file header_;
};

#endif
