#include "barforge.h"

#include "case_names.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

struct save_step {
    std::size_t length;
    bool accepted;
};

struct pool_case {
    const char* name;
    std::vector<save_step> steps;
    std::size_t used_after;
};

class PoolSave : public ::testing::TestWithParam<pool_case> {
protected:
    menu_run run;
};

TEST_P(PoolSave, AcceptsWhatFitsBeforeTheLastByte)
{
    for (const save_step& step : GetParam().steps) {
        std::string s(step.length, 'k');
        char* before = run.pool_next;
        char* copy = run.pool_save(s.c_str());
        if (step.accepted) {
            ASSERT_EQ(copy, before) << "length " << step.length;
            EXPECT_EQ(std::string(copy), s);
        } else {
            ASSERT_EQ(copy, nullptr) << "length " << step.length;
            EXPECT_EQ(run.pool_next, before);
        }
    }
    EXPECT_EQ(run.pool_used(), GetParam().used_after);
}

INSTANTIATE_TEST_SUITE_P(Cases, PoolSave, ::testing::Values(
    pool_case{"empty_string_takes_one_byte", {{0, true}}, 1},
    pool_case{"fills_to_8191_then_refuses_even_empty", {{8190, true}, {0, false}}, 8191},
    pool_case{"longest_refused_on_empty_pool", {{8191, false}}, 0},
    pool_case{"shorter_fits_after_refusal", {{8000, true}, {191, false}, {189, true}}, 8191},
    pool_case{"last_free_byte_stays_free", {{4095, true}, {4095, false}, {4094, true}, {0, false}}, 8191}),
    case_name());

TEST(PoolSaveCopies, SameTextTwiceIsStoredTwice)
{
    menu_run run;
    char* first = run.pool_save("File");
    char* second = run.pool_save("File");
    EXPECT_NE(first, second);
    EXPECT_EQ(run.pool_used(), 10u);
}

TEST(PullNode, StartsZeroFilled)
{
    menu_run run;
    pull_node* node = run.new_pull_node();
    ASSERT_NE(node, nullptr);
    EXPECT_EQ(node->next, nullptr);
    EXPECT_EQ(node->children, nullptr);
    EXPECT_EQ(node->text, nullptr);
    EXPECT_EQ(node->name, nullptr);
    EXPECT_EQ(node->x | node->y | node->w | node->h | node->indented, 0);
}

}  // namespace
