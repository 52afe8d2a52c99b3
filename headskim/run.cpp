#include "run.h"

#include "collector.h"
#include "dos_text.h"
#include "file_system.h"
#include "source.h"

#include <string>

const volatile std::sig_atomic_t headskim_run::never = 0;

namespace {

void fail(diagnostics& found, const char* before, const std::string& name, const char* after)
{
    found.add(diagnostic::failure, before + terminal_safe(name) + after);
}

}  // namespace

void open_files(headskim_run& run, diagnostics& found)
{
    const std::string& name = run.source.name;
    run.source_file.reset(source::open(name.c_str()));
    if (!run.source_file)
        return fail(found, "unable to open \"", name, "\" for input\n");
    // Appending a file to itself would grow it until the disk is full.
    if (file_system::names_open_file(run.collection_name.c_str(), run.source_file.get()))
        return fail(found, "unable to use \"", name,
                    ("\" for input: it is \"" + terminal_safe(run.collection_name) + "\"\n").c_str());
    auto read = [&run](char* bytes, std::size_t n) {
        return source::read(run.source_file.get(), bytes, n, *run.interrupted);
    };
    run.in = std::make_unique<dos_text::reader>(read, dos_text::reader::block, run.interrupted);
    // The first block comes before the collection opens: a source that
    // cannot be read (a folder) leaves no collection made for it, which
    // Windows could not remove.
    run.in->ensure(1);
    if (run.in->failed())
        return fail(found, "unable to read \"", name, "\"\n");
    if (*run.interrupted)
        return;
    run.collection.stop_when(run.interrupted);
    append_platform::native().stop_waits_when(run.interrupted);
    run.collection.open(run.collection_name.c_str(), name, found);
}

void append_entry(headskim_run& run, diagnostics& found)
{
    dos_text::reader& in = *run.in;
    durable_append& collection = run.collection;
    auto write = [&](const char* block, std::size_t n) { return !*run.interrupted && collection.add(block, n); };
    dos_text::writer out(write, static_cast<long long>(collection.length_before()));
    write_banner(out, run.source.name);
    copy_header(in, out, run.source.asm_source);
    bool wrote = out.flush();
    if (*run.interrupted)
        return;  // the driver takes the entry back
    // A read error is found before the entry is made whole.
    if (wrote && !in.failed() && collection.commit())
        return;
    // A failed run takes its entry back, leaving the collection as it was.
    bool taken_back = collection.take_back();
    if (in.failed())
        fail(found, "unable to read \"", run.source.name, "\"\n");
    else
        fail(found, "unable to write \"", collection.failed_file(), "\"\n");
    if (!taken_back)
        collection.say_left_over(found);
}
