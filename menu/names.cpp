// The one identifier maker.  Names are formed from the texts as the outline
// gives them, then settled: every entry gets a valid C identifier that no
// other entry shares, and a name that already compiles is never changed.
#include "names.h"

#include "menu.h"

#include <charconv>
#include <cstring>
#include <memory_resource>
#include <string>
#include <string_view>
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
bool has_identifier_shape(std::string_view s, bool any_case)
{
    auto letter = [any_case](char c) { return (c >= 'a' && c <= 'z') || (any_case && c >= 'A' && c <= 'Z'); };
    if (s.empty() || !(letter(s[0]) || (any_case && s[0] == '_')))
        return false;
    for (char c : s)
        if (!(letter(c) || is_identifier_byte(c)))
            return false;
    return true;
}

bool ends_with_suffix(std::string_view name)
{
    return name.size() >= suffix_length && name.compare(name.size() - suffix_length, suffix_length, suffix) == 0;
}

// Appends the first three bytes of a text, or all of it when shorter,
// lowered: only A to Z change; every other byte, 128 to 255 included,
// stays.
void append_lowered_prefix(std::string& name, const char* text)
{
    for (std::size_t i = 0; i < 3 && text[i]; ++i) {
        char c = text[i];
        name += c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c;
    }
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

// Makes name the stem of a base (all before its "_pull") with the number
// and "_pull" after it.  name holds the stem already: each try for a base
// reuses it.
const std::string& numbered(std::string& name, std::size_t stem_length, unsigned number)
{
    char digits[16];
    char* end = std::to_chars(digits, digits + sizeof digits, number).ptr;
    name.erase(stem_length);
    name.append(digits, static_cast<std::size_t>(end - digits));
    name.append(suffix, suffix_length);
    return name;
}

// The names taken so far, and the nearest free name for one that would
// not compile or that an earlier entry has.  Names are seen where they are
// kept, in the pool or outside it, where they stay put as long as the
// tree; the set's nodes, one for every entry, come from one arena and go
// back with it at once.
class name_register {
public:
    explicit name_register(std::size_t entries) : taken_(&arena_) { taken_.reserve(entries); }

    // Takes a valid name that no entry has taken yet; false for any other.
    bool keep(const char* name) { return is_valid_pull_name(name) && taken_.insert(name).second; }
    void take(const char* name) { taken_.insert(name); }

    // Names are only ever added, so a number tried and found taken for a
    // base stays taken: each base goes on from where it stopped, and a
    // base numbered before is taken itself.
    const std::string& nearest_free(const char* name)
    {
        std::string base = sanitize_pull_name(name);
        candidate_ = base;
        auto numbered_before = next_number_.find(base);
        if (numbered_before == next_number_.end() && !taken_.count(candidate_))
            return candidate_;
        unsigned& number = numbered_before != next_number_.end() ? numbered_before->second
                                                                   : next_number_.emplace(base, 2).first->second;
        std::size_t stem_length = base.size() - suffix_length;
        while (taken_.count(numbered(candidate_, stem_length, number)))
            ++number;
        return candidate_;
    }

private:
    std::pmr::monotonic_buffer_resource arena_;
    std::pmr::unordered_set<std::string_view> taken_;
    std::unordered_map<std::string, unsigned> next_number_;
    std::string candidate_;  // reused by every try
};

}  // namespace

std::string title_name(const char* text)
{
    std::string name;
    append_lowered_prefix(name, text);
    return name.append(suffix, suffix_length);
}

std::string item_name(const char* title_text, const char* text)
{
    std::string name;
    append_lowered_prefix(name, title_text);
    name += '_';
    append_lowered_prefix(name, text);
    return name.append(suffix, suffix_length);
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
    std::string_view s = name;
    return s.size() > suffix_length && has_identifier_shape(s, false) && ends_with_suffix(s);
}

std::string sanitize_pull_name(const char* name)
{
    // Only a letter stays first, and no byte becomes one.
    const std::size_t lead = name[0] >= 'a' && name[0] <= 'z' ? 0 : 1;
    const std::size_t length = std::strlen(name);
    std::string out(lead + length, 'x');
    out.reserve(lead + length + suffix_length);
    for (std::size_t i = 0; i < length; ++i)
        out[lead + i] = is_identifier_byte(name[i]) ? name[i] : '_';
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
    name_register names(order.size());
    std::vector<pull_node*> to_repair;
    for (pull_node* entry : order)
        if (!names.keep(entry->name))
            to_repair.push_back(entry);

    // Then give the others the nearest name free anywhere in the file.
    // Repaired names live outside the pool: which lines fit in it, and
    // where "Too many strings" falls, must not depend on whether a name
    // needed repair.
    for (pull_node* entry : to_repair) {
        entry->name = run.tree().keep_outside_pool(names.nearest_free(entry->name)).c_str();
        names.take(entry->name);
    }

    // Every name is unique and valid by now, so with one prefix before
    // them all they stay so.
    if (!run.prefix().empty())
        for (pull_node* entry : order)
            entry->name = run.tree().keep_outside_pool(run.prefix() + "_" + entry->name).c_str();
}
