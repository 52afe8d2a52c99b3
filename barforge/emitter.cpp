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

// One coordinate as remainder plus whole cells, in 16-bit arithmetic
// truncated toward zero: v == r + q * cell.  Each entry has eight, so the
// piece is put together on the stack and appended at once.
void append_cells(std::string& line, std::int16_t v, int cell, const char* macro)
{
    char piece[48];  // two numbers of at most 6 bytes, the macro, "+*, "
    char* const end = piece + sizeof piece;
    char* at = std::to_chars(piece, end, v % cell).ptr;
    *at++ = '+';
    at = std::to_chars(at, end, v / cell).ptr;
    *at++ = '*';
    std::size_t macro_length = std::strlen(macro);
    std::memcpy(at, macro, macro_length);
    at += macro_length;
    *at++ = ',';
    *at++ = ' ';
    line.append(piece, at);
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

void append_text(std::string& line, const char* text)
{
    line += '"';
    line += escape_c_string(text);
    line += "\",";
}

// The members of the host's struct pull, in its order, one line each: the
// next entry of the chain, x, y, w and h, the first entry of the chain
// below, the text shown, the routine that draws the entry, and a last
// member that the tables always leave 0.
enum class member { next, box, child, text, routine, zero };
constexpr member members[] = {member::next, member::box, member::child, member::text, member::routine, member::zero};

void append_member(std::string& line, const pull_node& e, member m)
{
    switch (m) {
    case member::next:
        append_reference(line, e.next, "NONEXT,");
        break;
    case member::box:
        append_xw(line, e.x);
        append_yh(line, e.y);
        append_xw(line, e.w);
        append_yh(line, e.h);
        break;
    case member::child:
        append_reference(line, e.children, "NOCHILD,");
        break;
    case member::text:
        if (e.text)
            append_text(line, e.text);
        else
            line += "NODATA,";
        break;
    case member::routine:
        line += e.text ? "pull_text," : "pull_oblock,";
        break;
    case member::zero:
        line += "0,";
        break;
    }
}

void emit_pull(dos_text::writer& out, const pull_node* entry, std::int16_t depth)
{
    std::string line;
    line.reserve(96);
    start_line(line, depth);
    line += "struct pull ";
    line += entry->name;
    line += " = {";
    out.put_line(line.data(), line.size());
    for (member m : members) {
        start_line(line, depth + 1);
        append_member(line, *entry, m);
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
