// A run's two files: the outline read, and the output, which a failed run
// never leaves half-written.
#ifndef BARFORGE_RUN_FILES_H
#define BARFORGE_RUN_FILES_H

#include "output_file.h"

#include <cstdio>
#include <string>

class diagnostics;

class run_files {
public:
    run_files() = default;
    run_files(const run_files&) = delete;
    run_files& operator=(const run_files&) = delete;
    ~run_files() { close_input(outline_); }

    // Opens the outline, then the output; false after the message of the
    // first that fails.  An output that is the outline itself is refused
    // before anything is touched.
    bool open(const std::string& outline_name, const std::string& output_name, diagnostics& found);
    std::FILE* outline() const { return outline_; }
    std::FILE* output() const { return output_.stream(); }

    // Puts the output in place; false after "Couldn't write NAME, sorry."
    // when it, or written, failed.  Unless this succeeds, the output is
    // taken back when the run ends.
    bool commit(bool written, diagnostics& found);

    // Where the tools' own messages go: not into an output on standard
    // output.
    std::FILE* console() const { return output_name_ == "-" ? stderr : stdout; }

private:
    std::string output_name_;
    std::FILE* outline_ = nullptr;
    output_file output_;
};

#endif
