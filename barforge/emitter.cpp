// The C table emitter: every entry as one struct pull definition, each
// after the entries that it names, the root last.
#include "barforge.h"

#include "../common/dos_text.h"

#include <cstring>
#include <vector>

namespace {

void put_indent(dos_text::writer& out, int n)
{
    static const char tabs[] = "\t\t\t\t\t\t\t\t";
    while (n > 0) {
        int chunk = n < 8 ? n : 8;
        out.write(tabs, static_cast<std::size_t>(chunk));
        n -= chunk;
    }
}

// One coordinate as remainder plus whole cells, in 16-bit arithmetic
// truncated toward zero: v == r + q * cell.
void put_cells(dos_text::writer& out, std::int16_t v, int cell, const char* macro)
{
    int q = v / cell;
    int r = v % cell;
    char piece[64];
    int n = std::snprintf(piece, sizeof piece, "%d+%d*%s, ", r, q, macro);
    out.write(piece, static_cast<std::size_t>(n));
}

void put_member(dos_text::writer& out, int depth, const char* text)
{
    put_indent(out, depth + 1);
    out.put(text);
}

// "&name,\n" for an entry, or the placeholder when there is none.
void put_reference(dos_text::writer& out, int depth, const pull_node* target, const char* none)
{
    put_indent(out, depth + 1);
    if (target) {
        out.write("&", 1);
        out.put(target->name);
        out.put(",\n");
    } else {
        out.put(none);
    }
}

bool is_octal(char c)
{
    return c >= '0' && c <= '7';
}

bool is_hex(char c)
{
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

// Length of the escape sequence an author wrote at s (which holds a
// backslash), or 0 when the backslash starts none.
std::size_t author_escape_length(const char* s)
{
    char c = s[1];
    if (c != '\0' && std::strchr("ntvbrfa\\?'\"", c))
        return 2;
    if (is_octal(c))
        return 2;
    if (c == 'x' && is_hex(s[2]))
        return 2;
    return 0;
}

}  // namespace

std::string escape_c_string(const char* text)
{
    std::string out;
    out.reserve(std::strlen(text) + 8);
    char previous = '\0';
    for (const char* s = text; *s; ++s) {
        char c = *s;
        if (c == '\\') {
            if (std::size_t n = author_escape_length(s)) {
                out.append(s, n);
                s += n - 1;
                previous = *s;
                continue;
            }
            out += "\\\\";
        } else if (c == '"') {
            out += "\\\"";
        } else if (c == '?' && previous == '?') {
            // Never leave "??" in the source, where it could start a trigraph.
            out += "\\?";
        } else {
            out += c;
        }
        previous = c;
    }
    return out;
}

void put_xw(dos_text::writer& out, std::int16_t v)
{
    put_cells(out, v, 6, "CH_WIDTH");
}

void put_yh(dos_text::writer& out, std::int16_t v)
{
    put_cells(out, v, 8, "CH_HEIGHT");
}

void emit_pull(dos_text::writer& out, const pull_node* entry, std::int16_t depth)
{
    put_indent(out, depth);
    out.put("struct pull ");
    out.put(entry->name);
    out.put(" = {\n");
    put_reference(out, depth, entry->next, "NONEXT,\n");
    put_indent(out, depth + 1);
    put_xw(out, entry->x);
    put_yh(out, entry->y);
    put_xw(out, entry->w);
    put_yh(out, entry->h);
    out.put("\n");
    put_reference(out, depth, entry->children, "NOCHILD,\n");
    if (entry->text) {
        put_indent(out, depth + 1);
        std::string literal = "\"" + escape_c_string(entry->text) + "\",\n";
        out.write(literal.data(), literal.size());
        put_member(out, depth, "pull_text,\n");
    } else {
        put_member(out, depth, "NODATA,\n");
        put_member(out, depth, "pull_oblock,\n");
    }
    put_member(out, depth, "0,\n");
    put_member(out, depth, "};\n");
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
