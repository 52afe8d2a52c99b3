// The C table emitter.
#include "emitter.h"

#include "barforge.h"
#include "c_string.h"
#include "dos_text.h"
#include "screen.h"

#include <charconv>
#include <cstring>
#include <string>
#include <vector>

namespace {

// Each line is put together here and handed to the writer whole.
void start_line(std::string& line, int depth)
{
    line.assign(depth > 0 ? static_cast<std::size_t>(depth) : 0, '\t');
}

void append_number(std::string& line, int v)
{
    char digits[16];
    char* end = std::to_chars(digits, digits + sizeof digits, v).ptr;
    line.append(digits, end);
}

// One coordinate as remainder plus whole cells, in 16-bit arithmetic
// truncated toward zero: v == r + q * cell.
void append_cells(std::string& line, std::int16_t v, int cell, const char* macro)
{
    append_number(line, v % cell);
    line += '+';
    append_number(line, v / cell);
    line += '*';
    line += macro;
    line += ", ";
}

void finish_line(dos_text::writer& out, const std::string& line)
{
    out.put_line(line.data(), line.size());
}

void put_member(dos_text::writer& out, std::string& line, int depth, const char* text)
{
    start_line(line, depth + 1);
    line += text;
    finish_line(out, line);
}

// "&name," for an entry, or the placeholder when there is none.
void put_reference(dos_text::writer& out, std::string& line, int depth, const pull_node* target, const char* none)
{
    start_line(line, depth + 1);
    if (target) {
        line += '&';
        line += target->name;
        line += ',';
    } else {
        line += none;
    }
    finish_line(out, line);
}

}  // namespace

// The two kinds of coordinate: horizontal against the cell width and
// CH_WIDTH, vertical against the cell height and CH_HEIGHT.
void append_xw(std::string& line, std::int16_t v)
{
    append_cells(line, v, cell_width, "CH_WIDTH");
}

void append_yh(std::string& line, std::int16_t v)
{
    append_cells(line, v, cell_height, "CH_HEIGHT");
}

namespace {

void emit_pull(dos_text::writer& out, const pull_node* entry, std::int16_t depth)
{
    std::string line;
    line.reserve(96);
    start_line(line, depth);
    line += "struct pull ";
    line += entry->name;
    line += " = {";
    finish_line(out, line);
    put_reference(out, line, depth, entry->next, "NONEXT,");
    start_line(line, depth + 1);
    append_xw(line, entry->x);
    append_yh(line, entry->y);
    append_xw(line, entry->w);
    append_yh(line, entry->h);
    finish_line(out, line);
    put_reference(out, line, depth, entry->children, "NOCHILD,");
    if (entry->text) {
        start_line(line, depth + 1);
        line += '"';
        line += escape_c_string(entry->text);
        line += "\",";
        finish_line(out, line);
        put_member(out, line, depth, "pull_text,");
    } else {
        put_member(out, line, depth, "NODATA,");
        put_member(out, line, depth, "pull_oblock,");
    }
    put_member(out, line, depth, "0,");
    put_member(out, line, depth, "};");
}

// Siblings come out last one first, each after its own subtree, so every
// entry named by "&" stands above the entry that names it.  The chain is
// walked by a loop: it may hold hundreds of entries.
void emit_tree(dos_text::writer& out, const pull_node* entry, std::int16_t depth)
{
    std::vector<const pull_node*> chain;
    for (; entry; entry = entry->next)
        chain.push_back(entry);
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
        emit_tree(out, (*it)->children, static_cast<std::int16_t>(depth + 1));
        emit_pull(out, *it, depth);
    }
}

void write_preamble(dos_text::writer& out)
{
    out.put("/* generated with barforge */\n");
    out.put("#include \"wexlo.h\"\n");
    out.put("#include \"vandrel.h\"\n");
    out.put("\n\n");
}

}  // namespace

void emit_tables(const menu_run& run, dos_text::writer& out)
{
    write_preamble(out);
    emit_tree(out, run.menu_root, 0);
}
