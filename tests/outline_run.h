// Runs the generator's phases in-process on an outline held in memory.
#ifndef TESTS_OUTLINE_RUN_H
#define TESTS_OUTLINE_RUN_H

#include "menu.h"
#include "build.h"
#include "dos_text.h"
#include "emitter.h"
#include "memory_file.h"
#include "reader.h"

#include <optional>
#include <string>
#include <vector>

// Reads outline into the run's tree; returns the top-level items.
inline pull_node* read_from(menu_run& run, const std::string& outline)
{
    input_bytes in(outline);
    read_outline(run, in.get());
    return run.tree().head();
}

// Builds the whole menu from outline, as every tool builds it.
inline std::optional<built_menu> build_from(menu_run& run, const std::string& outline)
{
    input_bytes in(outline);
    return build_menu(run, in.get());
}

// The generated file for a menu, without its five preamble lines.
inline std::string tables_of(const built_menu& menu)
{
    output_bytes out;
    dos_text::writer writer(out.get());
    emit_tables(menu, writer);
    writer.flush();
    std::string text = out.text();
    return text.substr(text.find("\r\n\r\n\r\n") + 6);
}

// The same, for outline; "" when the menu could not be built.
inline std::string generate(menu_run& run, const std::string& outline)
{
    std::optional<built_menu> menu = build_from(run, outline);
    return menu ? tables_of(*menu) : "";
}

// The tools' own console lines that the run's phases reported.
inline std::string messages_of(const menu_run& run)
{
    std::string text;
    for (const diagnostic& d : run.found().all())
        if (is_console_line(d))
            text += d.text;
    return text;
}

// Warnings and errors as "LINE:COLUMN: warning: TEXT [-Wname]", one per
// line.
inline std::vector<std::string> findings_of(const menu_run& run)
{
    std::vector<std::string> lines;
    for (diagnostic d : run.found().all()) {
        if (is_console_line(d))
            continue;
        std::string place = std::to_string(d.line) + ":" + std::to_string(d.column);
        d.file.clear();
        d.line = 0;
        std::string line = located_line(d);  // ": warning: TEXT [-Wname]\n"
        lines.push_back(place + line.substr(0, line.size() - 1));
    }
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
