/*
 * Checks how menu entries get their names: formed from the first three bytes of title and item,
 * repaired into valid and unique ones, and given a prefix if the run has one. Table-driven cases
 * call the forming, checking and sanitizing functions directly, while later ones build a whole
 * menu with build_from and read the names back with names_in_order. Names are formed in the string
 * pool, repaired outside it, and prefixed last.
 */
#include "names.h"
#include "outline_run.h"

#include "case_names.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

struct formed_case {
    const char* name;
    std::string formed;
    const char* expected;
};

class FormedNames : public ::testing::TestWithParam<formed_case> {};

TEST_P(FormedNames, ComeFromThreeBytesLowerCased)
{
    EXPECT_EQ(GetParam().formed, GetParam().expected);
}

// An item's name joins three bytes of its title, an underscore and three bytes of its own, so an
// empty item leaves two underscores in fil__pull. A frame's name is the title's with r in front.
INSTANTIATE_TEST_SUITE_P(, FormedNames, ::testing::Values(
    formed_case{"title", title_name("File"), "fil_pull"},
    formed_case{"short_title", title_name("Go"), "go_pull"},
    formed_case{"empty_title", title_name(""), "_pull"},
    formed_case{"only_a_to_z_lowered", title_name("\xc9T\xc9"), "\xc9t\xc9_pull"},
    formed_case{"item", item_name("Help", "Go"), "hel_go_pull"},
    formed_case{"empty_item", item_name("File", ""), "fil__pull"},
    formed_case{"frame", frame_name("fil_pull"), "rfil_pull"},
    formed_case{"root", root_name, "root_pull"}),
    case_name());

struct validity_case {
    const char* name;
    bool valid;
};

class PullNames : public ::testing::TestWithParam<validity_case> {};

TEST_P(PullNames, AreValidOnlyInTheGeneratedForm)
{
    EXPECT_EQ(is_valid_pull_name(GetParam().name), GetParam().valid) << GetParam().name;
}

// The accepted names start with a lower-case letter, go on with lower-case letters, digits or
// underscores, and end in _pull. No name generator is given, so the cases go by index and the
// failure message prints the name.
INSTANTIATE_TEST_SUITE_P(, PullNames, ::testing::Values(
    validity_case{"fil_pull", true},
    validity_case{"hel__pull", true},
    validity_case{"a_pull", true},
    validity_case{"x9_pull", true},
    validity_case{"_pull", false},
    validity_case{"pull", false},
    validity_case{"_fi_pull", false},
    validity_case{"3-d_pull", false},
    validity_case{"9ab_pull", false},
    validity_case{"fil_ab_pul", false},
    validity_case{"fil pull", false},
    validity_case{"Fil_pull", false},
    validity_case{"\xe9t\xe9_pull", false},
    validity_case{"&fi_pull", false}));

struct sanitize_case {
    const char* name;
    const char* repaired;
};

class SanitizedNames : public ::testing::TestWithParam<sanitize_case> {};

TEST_P(SanitizedNames, KeepTheirShape)
{
    EXPECT_EQ(sanitize_pull_name(GetParam().name), GetParam().repaired);
}

// Each byte that cannot stand in a name becomes an underscore, and an x goes in front when the
// result does not start with a letter: 3-d_pull turns into 3_d_pull, then x3_d_pull. r&fi_pull
// already starts with a letter and gets no x.
INSTANTIATE_TEST_SUITE_P(, SanitizedNames, ::testing::Values(
    sanitize_case{"fil_pull", "fil_pull"},
    sanitize_case{"&fi_pull", "x_fi_pull"},
    sanitize_case{"_pull", "x_pull"},
    sanitize_case{"3-d_pull", "x3_d_pull"},
    sanitize_case{"fil_#1 _pull", "fil__1__pull"},
    sanitize_case{"\xe9t\xe9_pull", "x_t__pull"},
    sanitize_case{"r&fi_pull", "r_fi_pull"}));

// Lists an entry, then everything below it, then its next sibling, so a title is followed by its
// frame and the frame's items. The expected lists depend on this order.
std::vector<std::string> names_in_order(const pull_node* entry)
{
    std::vector<std::string> names;
    for (; entry; entry = entry->next) {
        names.push_back(entry->name);
        for (const std::string& below : names_in_order(entry->children))
            names.push_back(below);
    }
    return names;
}

struct repair_case {
    const char* name;
    std::string outline;
    std::vector<std::string> names;
};

class RepairedNames : public ::testing::TestWithParam<repair_case> {};

TEST_P(RepairedNames, AreValidUnique)
{
    menu_run run;
    std::optional<built_menu> menu = build_from(run, GetParam().outline);
    ASSERT_TRUE(menu);
    EXPECT_EQ(names_in_order(menu->root()), GetParam().names);
}

// A name valid as formed stays with its first holder, even if an entry needing repair comes
// earlier: X-1 would become x_1_pull, but the second title owns that, so it gets x_12_pull.
// Numbers start at 2, go before _pull and skip taken names. A frame's name comes from the title's
// unrepaired name, hence rrab_pull under rab2_pull.
INSTANTIATE_TEST_SUITE_P(, RepairedNames, ::testing::Values(
    repair_case{"valid_names_untouched", "File\n Open\nHelp\n",
                {"root_pull", "fil_pull", "rfil_pull", "fil_ope_pull", "hel_pull", "rhel_pull"}},
    repair_case{"ampersand_titles", "&File\n&Edit\n",
                {"root_pull", "x_fi_pull", "r_fi_pull", "x_ed_pull", "r_ed_pull"}},
    repair_case{"first_of_a_shared_name_keeps_it", "File\n Save\n Save as\n Savings\n",
                {"root_pull", "fil_pull", "rfil_pull", "fil_sav_pull", "fil_sav2_pull", "fil_sav3_pull"}},
    repair_case{"titles_and_their_frames", "File\nFILM\n",
                {"root_pull", "fil_pull", "rfil_pull", "fil2_pull", "rfil2_pull"}},
    repair_case{"frame_against_item", "ab\nRab\n",
                {"root_pull", "ab_pull", "rab_pull", "rab2_pull", "rrab_pull"}},
    repair_case{"frame_against_root", "Oot\n", {"root_pull", "oot_pull", "root2_pull"}},
    repair_case{"repair_avoids_a_name_kept_later", "X-1\nx_1\n",
                {"root_pull", "x_12_pull", "rx_12_pull", "x_1_pull", "rx_1_pull"}},
    repair_case{"number_skips_taken_names", "Fi\nfi\nFi2\n",
                {"root_pull", "fi_pull", "rfi_pull", "fi3_pull", "rfi3_pull", "fi2_pull", "rfi2_pull"}},
    repair_case{"numbers_go_on_past_kept_names", "Fi\nfi\nFi3\nfi\nfi\n",
                {"root_pull", "fi_pull", "rfi_pull", "fi2_pull", "rfi2_pull", "fi3_pull", "rfi3_pull", "fi4_pull",
                 "rfi4_pull", "fi5_pull", "rfi5_pull"}},
    repair_case{"empty_and_digit_titles", "\n3-D\n",
                {"root_pull", "x_pull", "r_pull", "x3_d_pull", "r3_d_pull"}}),
    case_name());

struct prefix_case {
    const char* name;
    bool valid;
};

class PrefixWords : public ::testing::TestWithParam<prefix_case> {};

TEST_P(PrefixWords, AreCIdentifiers)
{
    EXPECT_EQ(is_c_identifier(GetParam().name), GetParam().valid) << GetParam().name;
}

// Unlike a pull name, a prefix may hold capitals and start with an underscore.
INSTANTIATE_TEST_SUITE_P(, PrefixWords, ::testing::Values(
    prefix_case{"edit", true}, prefix_case{"Edit_2", true}, prefix_case{"_x", true},
    prefix_case{"", false}, prefix_case{"2menu", false}, prefix_case{"a-b", false}, prefix_case{"a b", false},
    prefix_case{"\xe9", false}));

TEST(PrefixedNames, GoBeforeEveryNameAfterRepair)
{
    menu_run run("-", "ed");
    std::optional<built_menu> menu = build_from(run, "File\n Open\nFILM\n");
    ASSERT_TRUE(menu);
    EXPECT_EQ(names_in_order(menu->root()),
              (std::vector<std::string>{"ed_root_pull", "ed_fil_pull", "ed_rfil_pull", "ed_fil_ope_pull",
                                        "ed_fil2_pull", "ed_rfil2_pull"}));
    // The pool holds the names as formed: the prefix takes none of it.
    EXPECT_EQ(run.pool().used(), std::string("File fil_pull Open fil_ope_pull FILM fil_pull rfil_pull rfil_pull ").size());
}

// Where the pool runs out must not depend on how names are repaired:
// repaired names live outside it.  400 titles "&F" take their text (3
// bytes), name (8) and frame name (9) from the pool, and nothing more.
TEST(RepairedNamesPool, RepairLeavesThePoolAccountingAlone)
{
    std::string outline;
    for (int i = 0; i < 400; ++i)
        outline += "&F\n";
    menu_run run;
    std::optional<built_menu> menu = build_from(run, outline);
    ASSERT_TRUE(menu);
    // That is 8000 bytes of 8192, so 400 repaired names stored there as well would not fit.
    EXPECT_EQ(run.pool().used(), 400u * (3 + 8 + 9));
    std::vector<std::string> names = names_in_order(menu->root());
    EXPECT_EQ(names[1], "x_f_pull");
    EXPECT_EQ(names[2], "r_f_pull");
    EXPECT_EQ(names[3], "x_f2_pull");
    // The list holds the root and 400 pairs of title and frame, so the last but one is the last
    // title.
    EXPECT_EQ(names[names.size() - 2], "x_f400_pull");
}

}  // namespace
