// Names each row of a table of cases by its own name, so that test lists
// read as names instead of bytes.
#ifndef TESTS_CASE_NAMES_H
#define TESTS_CASE_NAMES_H

#include <ostream>
#include <string>

namespace {

template <typename Case>
auto operator<<(std::ostream& os, const Case& row) -> decltype(row.name, os)
{
    return os << row.name;
}

// For INSTANTIATE_TEST_SUITE_P: each test is named after its row.
struct case_name {
    template <typename Info>
    std::string operator()(const Info& info) const
    {
        return info.param.name;
    }
};

}  // namespace

#endif
