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

// "&name," for an entry, or the placeholder when there is none.
void append_reference(std::string& line, const pull_node* target, const char* none)
{
    if (target) {
        line += '&';
        line += target->name;
        line += ',';
    } else {
        line += none;
    }
}

void put_next(std::string& line, const pull_node& e)
{
    append_reference(line, e.next, "NONEXT,");
}

void put_box(std::string& line, const pull_node& e)
{
    append_xw(line, e.x);
    append_yh(line, e.y);
    append_xw(line, e.w);
    append_yh(line, e.h);
}

void put_child(std::string& line, const pull_node& e)
{
    append_reference(line, e.children, "NOCHILD,");
}

void put_text(std::string& line, const pull_node& e)
{
    if (!e.text) {
        line += "NODATA,";
        return;
    }
    line += '"';
    line += escape_c_string(e.text);
    line += "\",";
}

void put_routine(std::string& line, const pull_node& e)
{
    line += e.text ? "pull_text," : "pull_oblock,";
}

void put_zero(std::string& line, const pull_node&)
{
    line += "0,";
}

// The members of the host's struct pull, in its order, one line each.
using member_writer = void (*)(std::string& line, const pull_node& entry);
const member_writer members[] = {
    put_next,     // the next entry of the chain
    put_box,      // x, y, w and h
    put_child,    // the first entry of the chain below
    put_text,     // the text shown
    put_routine,  // the routine that draws the entry
    put_zero,     // the last member, which the tables always leave 0
};

void emit_pull(dos_text::writer& out, const pull_node* entry, std::int16_t depth)
{
    std::string line;
    line.reserve(96);
    start_line(line, depth);
    line += "struct pull ";
    line += entry->name;
    line += " = {";
    out.put_line(line.data(), line.size());
    for (member_writer put : members) {
        start_line(line, depth + 1);
        put(line, *entry);
        out.put_line(line.data(), line.size());
    }
    start_line(line, depth + 1);
    line += "};";
    out.put_line(line.data(), line.size());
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

void emit_tables(const built_menu& menu, dos_text::writer& out)
{
    write_preamble(out);
    emit_tree(out, menu.root(), 0);
}
