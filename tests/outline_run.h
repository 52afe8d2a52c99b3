// Runs the generator's phases in-process on an outline held in memory.
#ifndef OUTLINE_RUN_H
#define OUTLINE_RUN_H

#include "barforge.h"
#include "dos_text.h"
#include "memory_file.h"

#include <string>
#include <vector>

// Reads outline into a fresh tree; returns the top-level items.
inline pull_node* read_from(const std::string& outline)
{
    reset_run();
    input_bytes in(outline);
    read_outline(in.get(), "outline.txt");
    return menu_root;
}

// The whole pipeline after reading: frames, bar, names, emission.
inline std::string generate(const std::string& outline)
{
    read_from(outline);
    output_bytes out;
    dos_text::writer writer(out.get());
    layout_and_emit(writer);
    writer.flush();
    return out.text();
}

inline std::vector<const pull_node*> chain_of(const pull_node* first)
{
    std::vector<const pull_node*> chain;
    for (; first; first = first->next)
        chain.push_back(first);
    return chain;
}

#endif
