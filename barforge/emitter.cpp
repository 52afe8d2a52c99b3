#include "emitter.h"

#include "menu.h"
#include "c_string.h"
#include "dos_text.h"
#include "screen.h"

#include <charconv>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

namespace {

// The longest coordinate: two numbers of at most 6 bytes, the macro, "+*, ".
constexpr std::size_t cells_length = 48;

// One coordinate as remainder plus whole cells, in 16-bit arithmetic
// truncated toward zero: v == r + q * cell.  Written at at, which has room
// for cells_length bytes; returns the end of what it wrote.
char* put_cells(char* at, std::int16_t v, int cell, std::string_view macro)
{
    char* const end = at + cells_length;
    at = std::to_chars(at, end, v % cell).ptr;
    *at++ = '+';
    at = std::to_chars(at, end, v / cell).ptr;
    *at++ = '*';
    std::memcpy(at, macro.data(), macro.size());
    at += macro.size();
    *at++ = ',';
    *at++ = ' ';
    return at;
}

// The two kinds of coordinate: horizontal against the cell width and
// CH_WIDTH, vertical against the cell height and CH_HEIGHT.
char* put_xw(char* at, std::int16_t v)
{
    return put_cells(at, v, cell_width, "CH_WIDTH");
}

char* put_yh(char* at, std::int16_t v)
{
    return put_cells(at, v, cell_height, "CH_HEIGHT");
}

// x, y, w and h, put together on the stack and appended at once: every
// entry has them.
void append_box(std::string& line, const pull_node& e)
{
    char piece[4 * cells_length];
    char* at = put_xw(piece, e.x);
    at = put_yh(at, e.y);
    at = put_xw(at, e.w);
    at = put_yh(at, e.h);
    line.append(piece, static_cast<std::size_t>(at - piece));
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
    append_c_string(line, text);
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
        append_box(line, e);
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

// Puts the tables together a line at a time, each in the one buffer that
// every line reuses, and hands each line to the writer whole.
class table_emitter {
public:
    explicit table_emitter(dos_text::writer& out) : out_(out) {}

    // Siblings come out last one first, each after its own subtree, so
    // every entry named by "&" stands above the entry that names it.  The
    // chain is walked by a loop: it may hold hundreds of entries.  It
    // goes on the end of one stack that every level shares, and comes off
    // once written.
    void emit_tree(const pull_node* entry, std::int16_t depth)
    {
        const std::size_t first = chain_.size();
        for (; entry; entry = entry->next)
            chain_.push_back(entry);
        for (std::size_t i = chain_.size(); i-- > first;) {
            const pull_node& sibling = *chain_[i];
            emit_tree(sibling.children, static_cast<std::int16_t>(depth + 1));
            emit_pull(sibling, depth);
        }
        chain_.resize(first);
    }

private:
    void emit_pull(const pull_node& entry, std::int16_t depth)
    {
        start_line(depth);
        line_ += "struct pull ";
        line_ += entry.name;
        line_ += " = {";
        put_line();
        std::size_t indent = start_line(depth + 1);
        for (member m : members) {
            line_.erase(indent);
            append_member(line_, entry, m);
            put_line();
        }
        line_.erase(indent);
        line_ += "};";
        put_line();
    }

    // Starts a line with its indentation, and says how long that is.
    std::size_t start_line(int depth)
    {
        line_.assign(depth > 0 ? static_cast<std::size_t>(depth) : 0, '\t');
        return line_.size();
    }

    void put_line() { out_.put_line(line_.data(), line_.size()); }

    dos_text::writer& out_;
    std::string line_;
    std::vector<const pull_node*> chain_;
};

const char generated_mark[] = "/* generated with barforge */\n";

void write_preamble(dos_text::writer& out)
{
    out.put(generated_mark);
    out.put("#include \"wexlo.h\"\n");
    out.put("#include \"vandrel.h\"\n");
    out.put("\n\n");
}

}  // namespace

void emit_tables(const built_menu& menu, dos_text::writer& out)
{
    write_preamble(out);
    table_emitter(out).emit_tree(menu.root(), 0);
}

// The guard is named after the root, which is unique in a program whose
// menus link together, and not after the file, so that it is the same
// wherever a build puts the header.  An incomplete struct pull is all the
// extern declaration needs.
void emit_header(const built_menu& menu, dos_text::writer& out)
{
    const std::string root = menu.root()->name;
    const std::string guard = "BARFORGE_" + root + "_H";
    const std::string text = std::string(generated_mark) +
                             "#ifndef " + guard + "\n"
                             "#define " + guard + "\n\n"
                             "struct pull;\n"
                             "extern struct pull " + root + ";\n\n"
                             "#endif\n";
    out.write(text.data(), text.size());
}
