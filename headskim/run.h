// A headskim run: the source, its mode and the collection, with the
// phases that open them and append the entry.  Each phase says what went
// wrong in the diagnostics, word for word what the driver prints.
#ifndef HEADSKIM_RUN_H
#define HEADSKIM_RUN_H

#include "arguments.h"
#include "collection_file.h"
#include "diagnostics.h"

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
    collection_file collection;
};

// Opens the source, refuses the collection itself as the source, then
// opens and locks the collection.  False after its message.
bool open_files(headskim_run& run, diagnostics& found);

// Writes the banner and the header block and makes them durable, or takes
// the entry back.  False after its message.
bool append_entry(headskim_run& run, diagnostics& found);

#endif
