/*
 * Builds menus from short texts and checks the boxes that picture_of lays out, then checks how
 * pieces_of and overflow_note treat a box that runs off the screen. The placement and text tests
 * go through build_from and picture_of; the edge tests make their boxes by hand with box_at, so
 * they do not depend on the layout. Tables supply the cases for placement and edges, and each test
 * builds its own data.
 */
#include "case_names.h"
#include "outline_run.h"
#include "picture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

struct placed_case {
    const char* name;
    // The picture exists only inside the test body, so a row holds the way to a box, not the box;
    // the pointer returned is good while that picture lives.
    const shown_box* (*pick)(const menu_picture&);
    const char* c_name;
    const char* what;
    int left, top, width, height;
};

class PicturePlaces : public ::testing::TestWithParam<placed_case> {};

// File at 6 on the bar, its frame a pixel left of it and a cell down, the
// items a pixel into the frame, 8 apart.
TEST_P(PicturePlaces, AddUpTheTablesOffsets)
{
    menu_run run;
    menu_picture picture = picture_of(build_from(run, "File\n Open\n Quit\nHelp\n").value());
    // Stops here on a wrong count, as the picks below index titles[0] and titles[1].
    ASSERT_EQ(picture.titles.size(), 2u);
    EXPECT_EQ(picture.bar_end, 90);
    const placed_case& c = GetParam();
    const shown_box& box = *c.pick(picture);
    EXPECT_EQ(box.name, c.c_name);
    EXPECT_EQ(box.what, c.what);
    EXPECT_EQ(box.left, c.left);
    EXPECT_EQ(box.top, c.top);
    EXPECT_EQ(box.width, c.width);
    EXPECT_EQ(box.height, c.height);
}

// The frame closes a pixel beyond its items: 27 wide plus 1 on both sides is 29, and the last item
// ends at 16 + 9 = 25, the frame at 7 + 19 = 26.
INSTANTIATE_TEST_SUITE_P(, PicturePlaces, ::testing::Values(
    placed_case{"bar", [](const menu_picture& p) { return &p.bar; }, "root_pull", "the bar", 0, 0, 320, 8},
    placed_case{"first_title", [](const menu_picture& p) { return &p.titles[0].title; },
                "fil_pull", "File", 6, -1, 42, 8},
    placed_case{"second_title", [](const menu_picture& p) { return &p.titles[1].title; },
                "hel_pull", "Help", 48, -1, 42, 8},
    placed_case{"frame", [](const menu_picture& p) { return &p.titles[0].frame; },
                "rfil_pull", "its drop-down", 5, 7, 29, 19},
    placed_case{"second_item", [](const menu_picture& p) { return &p.titles[0].items[1]; },
                "fil_qui_pull", "Quit", 6, 16, 27, 9},
    placed_case{"empty_frame", [](const menu_picture& p) { return &p.titles[1].frame; },
                "rhel_pull", "its drop-down", 47, 7, 5, 3}),
    case_name());

TEST(PictureText, IsTheHostsBytesUpToAnEscapedNul)
{
    menu_run run;
    // The doubled backslashes leave the escapes for build_from to read: octal 351 is the byte e9.
    menu_picture picture = picture_of(build_from(run, "Caf\\351\n ab\\0cd\n").value());
    EXPECT_EQ(picture.titles[0].title.text, "Caf\xe9");
    EXPECT_EQ(picture.titles[0].items[0].text, "ab");
    EXPECT_EQ(description(picture.titles[0].items[0]), "caf_ab__pull \u2014 ab \u2014 x 1, y 1, w 39, h 9");
    EXPECT_EQ(picture.bar.text, "");
}

// A box on the screen at left, top, its screen ending at 320 and 200.
shown_box box_at(int left, int top, int width, int height, bool wrapped = false)
{
    shown_box b{};
    b.left = left;
    b.top = top;
    b.width = width;
    b.height = height;
    b.limit_x = 320;
    b.limit_y = 200;
    b.wrapped = wrapped;
    return b;
}

struct piece_case {
    const char* name;
    shown_box box;
    std::vector<piece> pieces;
    const char* note;
};

class PicturePieces : public ::testing::TestWithParam<piece_case> {};

TEST_P(PicturePieces, CutABoxAtTheScreensEdges)
{
    std::vector<piece> got = pieces_of(GetParam().box);
    // Must hold before the loop, which indexes both lists by got's size.
    ASSERT_EQ(got.size(), GetParam().pieces.size());
    for (std::size_t i = 0; i < got.size(); ++i) {
        const piece& want = GetParam().pieces[i];
        EXPECT_EQ(got[i].x, want.x) << i;
        EXPECT_EQ(got[i].y, want.y) << i;
        EXPECT_EQ(got[i].w, want.w) << i;
        EXPECT_EQ(got[i].h, want.h) << i;
        EXPECT_EQ(got[i].past, want.past) << i;
    }
    EXPECT_EQ(overflow_note(GetParam().box), GetParam().note);
}

// An edge exactly on the limit is not past it: 300 + 20 = 320 stays whole. In past_both the right
// piece takes the full height of 20, corner included, so the lower piece is only 20 wide and
// nothing is covered twice.
INSTANTIATE_TEST_SUITE_P(, PicturePieces, ::testing::Values(
    piece_case{"inside", box_at(5, 7, 29, 19), {{5, 7, 29, 19, false}}, ""},
    piece_case{"up_to_the_edges", box_at(300, 190, 20, 10), {{300, 190, 20, 10, false}}, ""},
    piece_case{"past_the_right_edge", box_at(300, -1, 42, 8), {{300, -1, 20, 8, false}, {320, -1, 22, 8, true}},
               "\u2192 x 342"},
    piece_case{"past_the_bottom", box_at(5, 7, 47, 243), {{5, 7, 47, 193, false}, {5, 200, 47, 50, true}},
               "\u2193 y 250"},
    piece_case{"past_both", box_at(300, 190, 30, 20),
               {{300, 190, 20, 10, false}, {320, 190, 10, 20, true}, {300, 200, 20, 10, true}},
               "\u2192 x 330 \u2193 y 210"},
    piece_case{"wholly_past", box_at(400, 7, 10, 10), {{400, 7, 10, 10, true}}, "\u2192 x 410"},
    piece_case{"wrapped", box_at(6, -1, 6, 8, true), {{6, -1, 6, 8, true}}, "wraps in 16 bits"}),
    case_name());

}  // namespace
