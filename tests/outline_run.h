// Runs the generator's phases in-process on an outline held in memory.
#ifndef OUTLINE_RUN_H
#define OUTLINE_RUN_H

#include "barforge.h"
#include "build.h"
#include "dos_text.h"
#include "emitter.h"
#include "memory_file.h"
#include "reader.h"

#include <string>
#include <vector>

// Reads outline into the run's tree; returns the top-level items.
inline pull_node* read_from(menu_run& run, const std::string& outline)
{
    input_bytes in(outline);
    read_outline(run, in.get());
    return run.menu_root;
}

// Builds the whole menu from outline; returns the root.
inline pull_node* build_from(menu_run& run, const std::string& outline)
{
    input_bytes in(outline);
    build_menu(run, in.get());
    return run.menu_root;
}

// The generated file for outline, without its five preamble lines.
inline std::string generate(menu_run& run, const std::string& outline)
{
    build_from(run, outline);
    output_bytes out;
    dos_text::writer writer(out.get());
    emit_tables(run, writer);
    writer.flush();
    std::string text = out.text();
    return text.substr(text.find("\r\n\r\n\r\n") + 6);
}

// The tools' own console lines that the run's phases reported.
inline std::string messages_of(const menu_run& run)
{
    std::string text;
    for (const diagnostic& d : run.found.all())
        if (d.level == diagnostic::message)
            text += d.text;
    return text;
}

// Warnings and errors as "LINE: warning: TEXT", one per line.
inline std::vector<std::string> findings_of(const menu_run& run)
{
    std::vector<std::string> lines;
    for (const diagnostic& d : run.found.all())
        if (d.level != diagnostic::message)
            lines.push_back(std::to_string(d.line) + (d.level == diagnostic::warning ? ": warning: " : ": error: ") +
                            d.text);
    return lines;
}

inline std::vector<const pull_node*> chain_of(const pull_node* first)
{
    std::vector<const pull_node*> chain;
    for (; first; first = first->next)
        chain.push_back(first);
    return chain;
}

#endif
