// The tools on a volume that is full, which every platform has: the write
// failures of /dev/full and of a file-size limit, where those are missing.
// SMALL_DISK is a folder on a small volume (CTest mounts one there where it
// may; TOOLS_SMALL_DISK names another); each case fills it, runs a tool
// there, and empties it again.
#include "tool_support.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

const std::string fixtures = FIXTURES_DIR;

const char no_small_volume[] = "no small volume at " SMALL_DISK " (CTest mounts one as root) nor TOOLS_SMALL_DISK";

const char* small_volume()
{
    const char* base = std::getenv("TOOLS_SMALL_DISK");
    if (!base || !*base)
        base = SMALL_DISK;
    return fs::is_directory(base) ? base : nullptr;
}

// Fills the volume that filler is to stand on.  False, with the file removed,
// when the volume is not small after all: then nothing is filled.
bool fill_volume(const std::string& filler)
{
    std::FILE* f = std::fopen(filler.c_str(), "wb");
    if (!f)
        return false;
    std::setvbuf(f, nullptr, _IONBF, 0);
    const std::size_t limit = 64u << 20;
    std::string chunk(65536, 'f');
    std::size_t written = 0;
    while (written < limit && std::fwrite(chunk.data(), 1, chunk.size(), f) == chunk.size())
        written += chunk.size();
    while (written < limit && std::fputc('f', f) != EOF)
        ++written;
    std::fclose(f);
    if (written < limit)
        return true;
    std::remove(filler.c_str());
    return false;
}

// A folder of the case's own on the small volume, with the volume full
// while the object lives.
class full_folder {
public:
    explicit full_folder(const std::string& base) : path_(base + "/case")
    {
        fs::remove_all(path_);
        fs::create_directory(path_);
    }
    ~full_folder()
    {
        std::error_code ignored;
        fs::remove_all(path_, ignored);
    }
    full_folder(const full_folder&) = delete;
    full_folder& operator=(const full_folder&) = delete;
    std::string file(const std::string& name) const { return path_ + "/" + name; }
    const std::string& path() const { return path_; }
    bool fill() { return fill_volume(file(".filler")); }
    std::vector<std::string> names() const
    {
        std::vector<std::string> found;
        for (const auto& entry : fs::directory_iterator(path_))
            if (entry.path().filename() != ".filler")
                found.push_back(entry.path().filename().string());
        return found;
    }

private:
    std::string path_;
};

struct full_case {
    const char* name;
    std::vector<std::string> argv;  // the program, then its arguments
    const char* output_name;        // the file the run writes
    std::string former;             // its content before the run, or none
    const char* console;
    int status;
};

std::ostream& operator<<(std::ostream& os, const full_case& row)
{
    return os << row.name;
}

class FullDisk : public ::testing::TestWithParam<full_case> {};

// A failed write leaves the output as it was: the former file, or none;
// and no temporary file stays behind.
TEST_P(FullDisk, LeavesTheOutputAsItWas)
{
    const char* base = small_volume();
    if (!base)
        GTEST_SKIP() << no_small_volume;
    full_folder dir(base);
    const full_case& row = GetParam();
    if (!row.former.empty())
        write_file(dir.file(row.output_name), row.former);
    if (!dir.fill())
        GTEST_SKIP() << base << " is not on a small volume";

    run_result run = run_tool(row.argv, dir.path());
    EXPECT_EQ(run.output, row.console);
    EXPECT_EQ(run.status, row.status);
    std::vector<std::string> left = row.former.empty() ? std::vector<std::string>{}
                                                        : std::vector<std::string>{row.output_name};
    EXPECT_EQ(dir.names(), left);
    if (!row.former.empty()) {
        EXPECT_EQ(read_file(dir.file(row.output_name)), row.former);
    }
}

const std::string outline = fixtures + "/worked_example.txt";

INSTANTIATE_TEST_SUITE_P(Tools, FullDisk, ::testing::Values(
    full_case{"barforge_new_table", {BARFORGE_PATH, outline, "menu.c"}, "menu.c", "",
              "Couldn't write menu.c, sorry.\n", 1},
    full_case{"barforge_former_table", {BARFORGE_PATH, outline, "menu.c"}, "menu.c", "keep me\r\n",
              "Couldn't write menu.c, sorry.\n", 1},
    full_case{"barview_new_picture", {BARVIEW_PATH, outline, "menu.svg"}, "menu.svg", "",
              "Couldn't write menu.svg, sorry.\n", 1},
    full_case{"barview_former_picture", {BARVIEW_PATH, outline, "menu.svg"}, "menu.svg", "<svg/>\n",
              "Couldn't write menu.svg, sorry.\n", 1}),
    [](const auto& info) { return std::string(info.param.name); });

// headskim takes its entry back: a header longer than any room left at
// the end of the collection's last block.
TEST(FullDisk, HeadskimTakesItsEntryBack)
{
    const char* base = small_volume();
    if (!base)
        GTEST_SKIP() << no_small_volume;
    scratch_dir sources;
    std::string header;
    for (int i = 0; i < 2000; ++i)
        header += "/* line " + std::to_string(i) + " of a long header */\n";
    write_file(sources.file("big.c"), header + "#include <dos.h>\n");
    const std::string earlier = "\r\n---------************* old.c *************-------\r\n\r\n/* old */\r\n";

    full_folder dir(base);
    write_file(dir.file("headskim.out"), earlier);
    if (!dir.fill())
        GTEST_SKIP() << base << " is not on a small volume";
    run_result run = run_tool({HEADSKIM_PATH, sources.file("big.c")}, dir.path());
    // The journal's table, written first, finds the disk full.
    EXPECT_EQ(run.output, "unable to write \"headskim.out.journal\"\n");
    EXPECT_EQ(run.status, 255);
    EXPECT_EQ(read_file(dir.file("headskim.out")), earlier);

    // A collection that this run created is left empty.
    fs::remove(dir.file("headskim.out"));
    run = run_tool({HEADSKIM_PATH, sources.file("big.c")}, dir.path());
    EXPECT_EQ(run.status, 255);
    EXPECT_EQ(read_file(dir.file("headskim.out")), "");
}

}  // namespace
