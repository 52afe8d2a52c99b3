// Names each row of a table of cases by its own name, so that test lists
// read as names instead of bytes.
#ifndef CASE_NAMES_H
#define CASE_NAMES_H

#include <ostream>

namespace {

template <typename Case>
auto operator<<(std::ostream& os, const Case& row) -> decltype(row.name, os)
{
    return os << row.name;
}

}  // namespace

#endif
