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

std::size_t pool_used()
{
    return static_cast<std::size_t>(pool_next - string_pool);
}

class PoolSave : public ::testing::TestWithParam<pool_case> {
protected:
    void SetUp() override { reset_run(); }
};

TEST_P(PoolSave, AcceptsWhatFitsBeforeTheLastByte)
{
    for (const save_step& step : GetParam().steps) {
        std::string s(step.length, 'k');
        char* before = pool_next;
        char* copy = pool_save(s.c_str());
        if (step.accepted) {
            ASSERT_EQ(copy, before) << "length " << step.length;
            EXPECT_EQ(std::string(copy), s);
        } else {
            ASSERT_EQ(copy, nullptr) << "length " << step.length;
            EXPECT_EQ(pool_next, before);
        }
    }
    EXPECT_EQ(pool_used(), GetParam().used_after);
}

INSTANTIATE_TEST_SUITE_P(Cases, PoolSave, ::testing::Values(
    pool_case{"empty_string_takes_one_byte", {{0, true}}, 1},
    pool_case{"fills_to_8191_then_refuses_even_empty", {{8190, true}, {0, false}}, 8191},
    pool_case{"longest_refused_on_empty_pool", {{8191, false}}, 0},
    pool_case{"shorter_fits_after_refusal", {{8000, true}, {191, false}, {189, true}}, 8191},
    pool_case{"last_free_byte_stays_free", {{4095, true}, {4095, false}, {4094, true}, {0, false}}, 8191}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(PoolSaveCopies, SameTextTwiceIsStoredTwice)
{
    reset_run();
    char* first = pool_save("File");
    char* second = pool_save("File");
    EXPECT_NE(first, second);
    EXPECT_EQ(pool_used(), 10u);
}

TEST(PullNode, StartsZeroFilled)
{
    reset_run();
    pull_node* node = new_pull_node();
    ASSERT_NE(node, nullptr);
    EXPECT_EQ(node->next, nullptr);
    EXPECT_EQ(node->children, nullptr);
    EXPECT_EQ(node->text, nullptr);
    EXPECT_EQ(node->name, nullptr);
    EXPECT_EQ(node->x | node->y | node->w | node->h | node->indented, 0);
}

}  // namespace
