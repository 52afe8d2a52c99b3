// The one identifier maker.  Names are formed from the texts as the outline
// gives them, then settled: every entry gets a valid C identifier that no
// other entry shares, and a name that already compiles is never changed.
#include "names.h"

#include "barforge.h"

#include <cstring>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

const char root_name[] = "root_pull";

namespace {

const char suffix[] = "_pull";
const std::size_t suffix_length = sizeof suffix - 1;

// The bytes a generated identifier is made of: lower case, digits, '_'.
bool is_identifier_byte(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_';
}

// The one test of an identifier's shape: its first byte a letter (or '_',
// where upper case is allowed too), the rest letters, digits and '_'.
bool has_identifier_shape(const std::string& s, bool any_case)
{
    auto letter = [any_case](char c) { return (c >= 'a' && c <= 'z') || (any_case && c >= 'A' && c <= 'Z'); };
    if (s.empty() || !(letter(s[0]) || (any_case && s[0] == '_')))
        return false;
    for (char c : s)
        if (!(letter(c) || is_identifier_byte(c)))
            return false;
    return true;
}

bool ends_with_suffix(const std::string& name)
{
    return name.size() >= suffix_length && name.compare(name.size() - suffix_length, suffix_length, suffix) == 0;
}

// The first three bytes of a text, or all of it when shorter.
std::string prefix_of(const char* text)
{
    return std::string(text, strnlen(text, 3));
}

// Only A to Z change; every other byte, 128 to 255 included, stays.
std::string lowered(std::string name)
{
    for (char& c : name)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c + 32);
    return name;
}

// The entries in outline order: the root, then each title followed by its
// frame and the frame's items.
void collect_in_order(pull_node* entry, std::vector<pull_node*>& order)
{
    for (; entry; entry = entry->next) {
        order.push_back(entry);
        collect_in_order(entry->children, order);
    }
}

// base with the number put before its "_pull".
std::string numbered(const std::string& base, unsigned number)
{
    std::string stem = base.substr(0, base.size() - suffix_length);
    return stem + std::to_string(number) + suffix;
}

}  // namespace

std::string title_name(const char* text)
{
    return lowered(prefix_of(text) + suffix);
}

std::string item_name(const char* title_text, const char* text)
{
    return lowered(prefix_of(title_text) + "_" + prefix_of(text) + suffix);
}

std::string frame_name(const char* name)
{
    return std::string("r") + name;
}

bool is_c_identifier(const std::string& s)
{
    return has_identifier_shape(s, true);
}

bool is_valid_pull_name(const char* name)
{
    std::string s = name;
    return s.size() > suffix_length && has_identifier_shape(s, false) && ends_with_suffix(s);
}

std::string sanitize_pull_name(const char* name)
{
    std::string out;
    for (const char* p = name; *p; ++p)
        out += is_identifier_byte(*p) ? *p : '_';
    if (out.empty() || !(out[0] >= 'a' && out[0] <= 'z'))
        out.insert(0, 1, 'x');
    if (!ends_with_suffix(out))
        out += suffix;
    return out;
}

void settle_names(menu_run& run)
{
    std::vector<pull_node*> order;
    collect_in_order(run.tree().head(), order);

    // First settle every name that stays: a valid one, kept by the first
    // entry in outline order that has it.
    std::unordered_set<std::string> taken;
    std::vector<pull_node*> to_repair;
    for (pull_node* entry : order) {
        if (is_valid_pull_name(entry->name) && taken.insert(entry->name).second)
            continue;
        to_repair.push_back(entry);
    }

    // Then give the others the nearest name free anywhere in the file.
    // Repaired names live outside the pool: which lines fit in it, and
    // where "Too many strings" falls, must not depend on whether a name
    // needed repair.
    // Names are only ever added, so a number tried and found taken for a
    // base stays taken: each base goes on from where it stopped.
    std::unordered_map<std::string, unsigned> next_number;
    for (pull_node* entry : to_repair) {
        std::string base = sanitize_pull_name(entry->name);
        std::string candidate = base;
        if (taken.count(candidate)) {
            unsigned& number = next_number.emplace(base, 2).first->second;
            while (taken.count(candidate = numbered(base, number)))
                ++number;
        }
        taken.insert(candidate);
        entry->name = run.tree().keep_outside_pool(candidate);
    }

    // Every name is unique and valid by now, so with one prefix before
    // them all they stay so.
    if (!run.prefix().empty())
        for (pull_node* entry : order)
            entry->name = run.tree().keep_outside_pool(run.prefix() + "_" + entry->name);
}
