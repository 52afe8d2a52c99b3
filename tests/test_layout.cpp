/*
 * Checks the positions and sizes the layout gives a menu tree, by building small outlines and
 * comparing the nodes with worked-out numbers. Most tests go through laid_out, which builds the
 * whole menu in one call, and then walk from the root to its titles, a title's frame and the
 * frame's items. The last test reads, adds frames and lays out in separate steps, in that order,
 * to watch the string pool in between.
 */
#include "layout.h"
#include "outline_run.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct box {
    int x, y, w, h;
};

void expect_box(const pull_node* e, box want)
{
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->x, want.x) << e->name;
    EXPECT_EQ(e->y, want.y) << e->name;
    EXPECT_EQ(e->w, want.w) << e->name;
    EXPECT_EQ(e->h, want.h) << e->name;
}

// The tree the layout leaves, built the one way every tool builds it.
const pull_node* laid_out(menu_run& run, const std::string& outline)
{
    // menu ends with this call while the callers go on reading the nodes, so these have to live as
    // long as run. ASSERT_TRUE cannot stand here, since the function returns a value.
    std::optional<built_menu> menu = build_from(run, outline);
    EXPECT_TRUE(menu);
    return menu ? menu->root() : nullptr;
}

TEST(Layout, FramesBarAndRoot)
{
    menu_run run;
    const pull_node* root = laid_out(run, "File\n Open\n Save as\nEdit\nOptions\n");
    expect_box(root, {0, 0, 320, 8});
    EXPECT_STREQ(root->name, "root_pull");
    EXPECT_EQ(root->text, nullptr);

    auto titles = chain_of(root->children);
    ASSERT_EQ(titles.size(), 3u);
    // A title is 6 a character plus 18 wide, and the next starts where it ends: File takes 6 * 4 +
    // 18 = 42, which puts Edit at 6 + 42 = 48.
    expect_box(titles[0], {6, -1, 42, 8});
    expect_box(titles[1], {48, -1, 42, 8});
    expect_box(titles[2], {90, -1, 60, 8});

    const pull_node* file_frame = titles[0]->children;
    EXPECT_STREQ(file_frame->name, "rfil_pull");
    EXPECT_EQ(file_frame->next, nullptr);
    expect_box(file_frame, {-1, 8, 47, 19});
    auto items = chain_of(file_frame->children);
    ASSERT_EQ(items.size(), 2u);
    expect_box(items[0], {1, 1, 45, 9});
    expect_box(items[1], {1, 9, 45, 9});

    for (int i : {1, 2}) {
        const pull_node* frame = titles[i]->children;
        // A frame's x counts from its title, being -1 under titles at 6, 48 and 90 alike. Without
        // items its size is 6 * 0 + 5 by 8 * 0 + 3.
        expect_box(frame, {-1, 8, 5, 3});
        EXPECT_EQ(frame->children, nullptr);
    }
    EXPECT_STREQ(titles[1]->children->name, "redi_pull");
    EXPECT_STREQ(titles[2]->children->name, "ropt_pull");
}

TEST(Layout, NothingKeepsTheBarWithinItsWidth)
{
    menu_run run;
    const pull_node* root = laid_out(run, "Aaaa\nBbbb\nCccc\nDddd\nEeee\nFfff\nGggg\nHhhh\n");
    auto titles = chain_of(root->children);
    ASSERT_EQ(titles.size(), 8u);
    // Seven titles of 42 come before this one, 6 + 7 * 42 = 300, so it ends at 342, past the
    // root's 320.
    expect_box(titles[7], {300, -1, 42, 8});
}

TEST(Layout, PositionsWrapIn16Bits)
{
    std::string outline;
    for (char c = 'a'; c < 'a' + 23; ++c)
        outline += std::string(254, c) + "\n";
    // 23 lines of 254 bytes and their names just fit in the pool.
    ASSERT_LT(23 * (255 + 9) + 23 * 10, 8191);
    menu_run run;
    const pull_node* root = laid_out(run, outline);
    auto titles = chain_of(root->children);
    ASSERT_EQ(titles.size(), 23u);
    EXPECT_EQ(titles[0]->w, 1542);
    // 6 + 22 * 1542 = 33930 is more than 32767 and comes out as 33930 - 65536 = -31606.
    EXPECT_EQ(titles[22]->x, -31606);
}

TEST(Layout, EmptyOutlineIsTheRootAlone)
{
    menu_run run;
    const pull_node* root = laid_out(run, "# nothing\n");
    expect_box(root, {0, 0, 320, 8});
    EXPECT_EQ(root->children, nullptr);
}

TEST(Layout, FrameFitsTheLongestAndTheCount)
{
    menu_run run;
    const pull_node* root = laid_out(run, "File\n ab\n abcd\n abc\n");
    expect_box(root->children->children, {-1, 8, 6 * 4 + 5, 8 * 3 + 3});
}

// The reader sets aside each title's frame name: the item that would take
// its room is refused at its own line, and every title read gets its frame.
TEST(Layout, EveryTitleReadHasRoomForItsFrame)
{
    // 8141 + 9 + 10 bytes for the first title, 5 + 9 + 10 for Help leave 7,
    // where Go takes 3 and its name 12.
    std::string first(8140, 'f');
    menu_run run;
    pull_node* top = read_from(run, first + "\nHelp\n Go\n");
    EXPECT_EQ(messages_of(run), "Out of memory\n");
    EXPECT_EQ(findings_of(run), std::vector<std::string>{"3:2: error: the string pool's 8192 bytes are full"});
    ASSERT_EQ(chain_of(top).size(), 2u);
    pull_node* help = top->next;
    EXPECT_EQ(help->children, nullptr);
    add_frames(run);
    EXPECT_EQ(messages_of(run), "Out of memory\n");
    EXPECT_STREQ(top->children->name, "rfff_pull");
    EXPECT_STREQ(help->children->name, "rhel_pull");
    // The sum is 8187, which leaves 4 bytes: the 3 of Go's text stay taken although the item was
    // refused.
    EXPECT_EQ(run.pool().free(), 0u + 8191 - (8141 + 9 + 5 + 9 + 3 + 10 + 10));
    lay_out_bar(run);
    EXPECT_STREQ(run.tree().head()->name, "root_pull");
}

}  // namespace
