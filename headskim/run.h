// A headskim run: the source, its mode and the collection, with the
// phases that open them and append the entry.  Each phase says what went
// wrong in the diagnostics, word for word what the driver prints; a
// failure among them fails the run.
#ifndef HEADSKIM_RUN_H
#define HEADSKIM_RUN_H

#include "arguments.h"
#include "durable_append.h"
#include "diagnostics.h"
#include "dos_text.h"

#include <csignal>
#include <cstdio>
#include <memory>
#include <string>

struct headskim_run {

    struct closer {
        void operator()(std::FILE* file) const { std::fclose(file); }
    };

    source_choice source;
    std::string collection_name = "headskim.out";  // must outlive collection
    std::unique_ptr<std::FILE, closer> source_file;
    std::unique_ptr<dos_text::reader> in;  // of source_file, from its first block on
    durable_append collection;
    // The signal that the driver's handler noted, 0 while none came: the
    // run stops writing at the next block, and the driver takes the entry
    // back and ends by it.
    const volatile std::sig_atomic_t* interrupted = &never;
    static const volatile std::sig_atomic_t never;
};

// Opens the source, refuses the collection itself as the source, reads
// the source's first block, then opens and locks the collection.
void open_files(headskim_run& run, diagnostics& found);

// Writes the banner and the header block and makes them durable, or takes
// the entry back.
void append_entry(headskim_run& run, diagnostics& found);

#endif
