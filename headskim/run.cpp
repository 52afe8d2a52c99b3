#include "run.h"

#include "block_pipe.h"
#include "collector.h"
#include "dos_text.h"
#include "file_system.h"
#include "line_copy.h"

#include <string>

namespace {

bool refuse(diagnostics& found, const char* before, const std::string& name, const char* after)
{
    found.add(diagnostic::message, before + shown_name(name) + after);
    return false;
}

}  // namespace

bool open_files(headskim_run& run, diagnostics& found)
{
    const std::string& name = run.source.name;
    run.source_file.reset(file_system::open_for_reading(name.c_str()));
    if (!run.source_file)
        return refuse(found, "unable to open \"", name, "\" for input\n");
    // Appending a file to itself would grow it until the disk is full.
    if (file_system::names_open_file(run.collection_name.c_str(), run.source_file.get()))
        return refuse(found, "unable to use \"", name,
                      ("\" for input: it is \"" + shown_name(run.collection_name) + "\"\n").c_str());
    return run.collection.open(run.collection_name.c_str(), name, found);
}

bool append_entry(headskim_run& run, diagnostics& found)
{
    dos_text::reader in(run.source_file.get(), dos_text::reader::block, line_copy::cleaner_of());
    collection_file& collection = run.collection;
    // A large source is read and widened on a thread of its own while
    // this one writes the blocks made before.
    auto make = [&](dos_text::block_sink& sink) {
        dos_text::writer out(sink, static_cast<long long>(collection.length_before()));
        write_banner(out, run.source.name);
        copy_header(in, out, run.source.asm_source);
        out.flush();
    };
    auto write = [&](const char* block, std::size_t n) { return collection.write(block, n); };
    bool large = file_system::regular_size(run.source_file.get()) > dos_text::reader::block;
    bool wrote = dos_text::write_beside(dos_text::writer::block, large, make, write);
    // A read error is found before the entry is made whole.
    bool written = wrote && !in.failed() && run.collection.finish(found);
    if (written)
        return true;
    // A failed run takes its entry back, leaving the collection as it was.
    bool taken_back = run.collection.take_back();
    if (in.failed())
        refuse(found, "unable to read \"", run.source.name, "\"\n");
    else
        refuse(found, "unable to write \"", run.collection_name, "\"\n");
    if (!taken_back)
        run.collection.say_left_over(found);
    return false;
}
