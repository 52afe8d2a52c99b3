#include "warnings.h"

namespace {

// Names a warning had before, which its switches still take.
struct former_name {
    char name[20];
    warning now;
};
const former_name former_names[] = {
    {"no-titles", warning::empty_outline},
};

}  // namespace

std::optional<warning> warning_named(const std::string& name)
{
    for (const warning_entry& e : warning_table)
        if (name == e.name)
            return e.id;
    for (const former_name& f : former_names)
        if (name == f.name)
            return f.now;
    return std::nullopt;
}
