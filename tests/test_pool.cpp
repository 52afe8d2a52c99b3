/*
 * Saves strings of chosen lengths in a string_pool and checks that accepted copies lie back to
 * back, while a refusal gives null and leaves used() as it was. The steps of a case share one
 * pool, so their order matters; the fixture gives each case a fresh one.
 */
#include "menu.h"

#include "case_names.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

struct save_step {
    // Without the terminating NUL, so an accepted step takes length + 1 bytes.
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
    string_pool pool;
};

TEST_P(PoolSave, TakesWhatFits)
{
    const char* next = nullptr;  // right behind the last copy
    for (const save_step& step : GetParam().steps) {
        std::string s(step.length, 'k');
        std::size_t before = pool.used();
        char* copy = pool.pool_save(s.c_str());
        if (step.accepted) {
            ASSERT_NE(copy, nullptr) << "length " << step.length;
            // A refusal leaves next alone, so the following accepted copy must still touch the
            // last accepted one.
            if (next) {
                EXPECT_EQ(copy, next) << "length " << step.length;
            }
            next = copy + step.length + 1;
            EXPECT_EQ(std::string(copy), s);
        } else {
            ASSERT_EQ(copy, nullptr) << "length " << step.length;
            EXPECT_EQ(pool.used(), before);
        }
    }
    EXPECT_EQ(pool.used(), GetParam().used_after);
}

// In shorter_fits_after_refusal, 8000 takes 8001 bytes; 191 would reach 8193 and is refused, 189
// reaches 8191 exactly.
INSTANTIATE_TEST_SUITE_P(, PoolSave, ::testing::Values(
    pool_case{"empty_string_takes_one_byte", {{0, true}}, 1},
    pool_case{"fills_to_8191_then_refuses_even_empty", {{8190, true}, {0, false}}, 8191},
    pool_case{"longest_refused_on_empty_pool", {{8191, false}}, 0},
    pool_case{"shorter_fits_after_refusal", {{8000, true}, {191, false}, {189, true}}, 8191},
    pool_case{"last_free_byte_stays_free", {{4095, true}, {4095, false}, {4094, true}, {0, false}}, 8191}),
    case_name());

TEST(PoolSaveCopies, SameTextTwiceIsStoredTwice)
{
    string_pool pool;
    char* first = pool.pool_save("File");
    char* second = pool.pool_save("File");
    EXPECT_EQ(second, first + 5);
    EXPECT_STREQ(second, "File");
    EXPECT_EQ(pool.used(), 10u);
}

}  // namespace
