// Outline in, C tables out, in memory: the generated file must always be
// C that compiles, whatever the outline holds.
#include "menu.h"
#include "build.h"
#include "dos_text.h"
#include "emitter.h"
#include "memory_streams.h"
#include "names.h"

#include <cstring>
#include <set>
#include <string>
#include <vector>

namespace {

// Returns the lines without their CR LF, so "a\r\n\r\n" gives "a" and an empty line; empty text
// gives no lines.
std::vector<std::string> split_dos_lines(const std::string& text)
{
    std::vector<std::string> lines;
    std::size_t start = 0;
    for (std::size_t lf; (lf = text.find('\n', start)) != std::string::npos; start = lf + 1) {
        // Testing lf > start first keeps text[lf - 1] inside this line: an LF at the very start
        // has no byte before it, and the length below would wrap.
        require(lf > start && text[lf - 1] == '\r', "every line ends in CR LF");
        lines.push_back(text.substr(start, lf - 1 - start));
    }
    // start is one past the last LF, so bytes left without a line end fail here.
    require(start == text.size(), "the file ends with a line end");
    return lines;
}

// Each string literal opens and closes on its own line.
void check_literals(const std::string& line)
{
    bool inside = false;
    for (std::size_t i = 0; i < line.size(); ++i) {
        char c = line[i];
        if (inside && c == '\\') {
            require(i + 1 < line.size(), "no backslash ends a line inside a literal");
            ++i;
        } else if (c == '"') {
            inside = !inside;
        }
        require(c != '\r', "no carriage return inside a line");
    }
    require(!inside, "string literals are balanced");
    // Every trigraph begins with two question marks, so refusing the pair anywhere covers them
    // all.
    require(line.find("?\?") == std::string::npos, "no trigraph can form");
}

bool is_pull_name(const std::string& name)
{
    return is_valid_pull_name(name.c_str());
}

// Goes down the text once, so a reference passes only when its entry's opening line came earlier.
void check_tables(const std::string& text)
{
    std::set<std::string> defined;
    for (const std::string& line : split_dos_lines(text)) {
        check_literals(line);
        std::size_t tabs = line.find_first_not_of('\t');
        // A line that is empty or all tabs gives npos, on which substr would throw.
        std::string body = tabs == std::string::npos ? "" : line.substr(tabs);
        const std::string opening = "struct pull ";
        if (body.compare(0, opening.size(), opening) == 0) {
            std::size_t end = body.find(" = {");
            // " = {" is four characters, so nothing may follow the brace: for "struct pull x = {"
            // end is 13 and the size 17.
            require(end != std::string::npos && end + 4 == body.size(), "a struct line is well formed");
            std::string name = body.substr(opening.size(), end - opening.size());
            require(is_pull_name(name), "every name is a valid identifier");
            require(defined.insert(name).second, "no two entries share a name");
        } else if (!body.empty() && body[0] == '&') {
            // Drops the & and the last character: "&abc," gives "abc".
            std::string name = body.substr(1, body.size() - 2);
            require(body.back() == ',', "a reference ends in a comma");
            require(defined.count(name) == 1, "every reference names an entry defined above");
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    std::string outline(reinterpret_cast<const char*>(data), size);
    // Each outline read both ways: as the host's bytes, and as UTF-8.
    for (input_charset charset : {input_charset::cp437, input_charset::utf8}) {
        menu_run run("fuzz.txt", "", {}, charset);
        std::optional<built_menu> menu = build_menu(run, input_bytes(outline).get());
        // Goes on to the other charset, which may still read the same bytes as a menu.
        if (!menu)
            continue;  // a failed run writes nothing
        output_bytes out;
        dos_text::writer writer(out.get());
        emit_tables(*menu, writer);
        require(writer.flush(), "memory writes succeed");
        check_tables(out.text());
    }
    return 0;
}
