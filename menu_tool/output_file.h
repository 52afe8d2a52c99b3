// A run's output, written so that a failed run never leaves a partial file:
// a regular file (or a new one) is written beside its name and moved over
// it only after a clean run; anything else ("-" for standard output, a
// descriptor already open such as /dev/stdout, a device, a FIFO) is
// written straight to.
#ifndef MENU_TOOL_OUTPUT_FILE_H
#define MENU_TOOL_OUTPUT_FILE_H

#include "output_target.h"

#include <cstdio>
#include <string>

class output_file {
public:
    output_file() = default;
    output_file(const output_file&) = delete;
    output_file& operator=(const output_file&) = delete;
    ~output_file() { discard(); }

    // Opens name for writing; false when it cannot be written.  While a
    // temporary file exists, watch (when given) holds its name.
    bool open(const std::string& name, output_target::temporary_watch* watch = nullptr);
    std::FILE* stream() const { return file_; }

    // Flushes and closes, then puts the file in place; false when any
    // write, the flush or the close failed, and then nothing is replaced.
    // if_changed leaves a former file that holds the same bytes untouched,
    // its time and inode kept, so that a build sees nothing new.
    bool commit(bool if_changed = false);
    // Takes back whatever was written: the former file stays as it was.
    void discard();

private:
    void forget_temporary();

    std::string name_;       // the file written: a symbolic link's target
    std::string temp_name_;  // empty when writing straight to the target
    std::FILE* file_ = nullptr;
    output_target::temporary_watch* watch_ = nullptr;
};

// True when an output of that name is, or may be, written to standard
// output: "-", or a name of descriptor 1 such as /dev/stdout.
bool names_standard_output(const std::string& name);

// Opens name for reading in binary mode, "-" being standard input.
std::FILE* open_input(const std::string& name);
// Closes a stream that open_input gave, unless it is standard input.
void close_input(std::FILE* file);

#endif
