#include "collection_file.h"
#include "journal.h"

#include "case_names.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>

namespace {

// A folder no parallel test has: making it is what claims it.
class CollectionFolder : public ::testing::Test {
protected:
    void SetUp() override
    {
        const std::filesystem::path base = std::filesystem::temp_directory_path();
        for (int n = 0; dir_.empty(); ++n)
            if (std::filesystem::create_directory(base / ("headskim_test_" + std::to_string(n))))
                dir_ = (base / ("headskim_test_" + std::to_string(n))).string();
    }
    void TearDown() override { std::filesystem::remove_all(dir_); }
    std::string name() const { return dir_ + "/headskim.out"; }
    std::string journal() const { return name() + ".journal"; }
    // The journal's record: its bytes up to the first NUL, none once cleared.
    std::string record() const
    {
        std::string bytes = contents(journal());
        return bytes.substr(0, bytes.find('\0'));
    }
    static std::string contents(const std::string& path)
    {
        std::ifstream in(path, std::ios::binary);
        std::ostringstream all;
        all << in.rdbuf();
        return all.str();
    }
    static void append(const std::string& path, const std::string& bytes)
    {
        std::ofstream out(path, std::ios::binary | std::ios::app);
        out << bytes;
    }
    static bool exists(const std::string& path) { return std::filesystem::exists(path); }
    static std::string console(const diagnostics& found)
    {
        std::string text;
        for (const diagnostic& d : found.all())
            text += d.text;
        return text;
    }

private:
    std::string dir_;
};

#ifdef _WIN32
// Windows removes a file only at its last close, with what others wrote
// meanwhile: a run leaves the empty file it made.
const bool created_file_stays = true;
#else
const bool created_file_stays = false;
#endif

struct take_back_case {
    const char* name;
    bool earlier_file;
    std::string ours;
    std::string outsider;  // appended behind ours without the lock
    bool taken_back;
    bool file_left;
    std::string left;
};

class TakingBack : public CollectionFolder, public ::testing::WithParamInterface<take_back_case> {};

TEST_P(TakingBack, CutsOnlyWhatItWrote)
{
    if (GetParam().earlier_file)
        append(name(), "earlier\r\n");
    const std::string path = name();
    collection_file collection;
    diagnostics found;
    ASSERT_TRUE(collection.open(path.c_str(), "x.c", found));
    ASSERT_EQ(console(found), "");
    const std::string& ours = GetParam().ours;
    ASSERT_EQ(std::fwrite(ours.data(), 1, ours.size(), collection.stream()), ours.size());
    append(path, GetParam().outsider);
    EXPECT_EQ(collection.take_back(), GetParam().taken_back);
    collection.release();
    EXPECT_EQ(exists(path), GetParam().file_left || created_file_stays);
    EXPECT_EQ(contents(path), GetParam().left);
    // A record stays exactly where the entry could not be taken back; the
    // journal goes with a collection that the run made and removed.
    EXPECT_EQ(record().empty(), GetParam().taken_back);
    EXPECT_EQ(exists(journal()), exists(path));
}

INSTANTIATE_TEST_SUITE_P(, TakingBack, ::testing::Values(
    take_back_case{"entry_after_earlier_ones", true, "entry\r\n", "", true, true, "earlier\r\n"},
    take_back_case{"nothing_written_yet", true, "", "", true, true, "earlier\r\n"},
    take_back_case{"created_by_the_run", false, "entry\r\n", "", true, false, ""},
    take_back_case{"created_and_nothing_written", false, "", "", true, false, ""},
    take_back_case{"other_bytes_behind_ours", true, "entry\r\n", "other\r\n", false, true,
                   "earlier\r\nentry\r\nother\r\n"},
    take_back_case{"other_bytes_and_none_of_ours", true, "", "other\r\n", false, true, "earlier\r\nother\r\n"}),
    case_name());

TEST_F(CollectionFolder, TheRecordLastsUntilTheEntryIsWhole)
{
    append(name(), "earlier\r\n");
    collection_file collection;
    diagnostics found;
    ASSERT_TRUE(collection.open(name().c_str(), "src/a\nb.c", found));
    EXPECT_EQ(record(), "9\nsrc/a\nb.c");
    ASSERT_GE(std::fputs("entry\r\n", collection.stream()), 0);
    EXPECT_TRUE(collection.finish(found));
    EXPECT_EQ(record(), "");
    EXPECT_EQ(contents(journal()).size(), journal_block) << "the journal stays, its size a block";
    EXPECT_TRUE(collection.kept());
    EXPECT_FALSE(collection.take_back()) << "a whole entry is never taken back";
    collection.release();
    EXPECT_EQ(contents(name()), "earlier\r\nentry\r\n");
}

struct mend_case {
    const char* name;
    std::string journal;
    std::string left;  // of "earlier\r\ntorn entr"
    std::string console;
};

class Mending : public CollectionFolder, public ::testing::WithParamInterface<mend_case> {};

TEST_P(Mending, CutsWhatTheJournalSays)
{
    append(name(), "earlier\r\ntorn entr");
    append(journal(), GetParam().journal);
    collection_file collection;
    diagnostics found;
    ASSERT_TRUE(collection.open(name().c_str(), "next.c", found));
    EXPECT_EQ(console(found), GetParam().console);
    EXPECT_EQ(record(), std::to_string(GetParam().left.size()) + "\nnext.c") << "the record is this run's now";
    ASSERT_EQ(std::fwrite("new\r\n", 1, 5, collection.stream()), 5u);
    EXPECT_TRUE(collection.finish(found));
    collection.release();
    EXPECT_EQ(contents(name()), GetParam().left + "new\r\n");
    EXPECT_EQ(record(), "");
}

INSTANTIATE_TEST_SUITE_P(, Mending, ::testing::Values(
    mend_case{"torn_entry", "9\nold.c", "earlier\r\n", "took back an unfinished entry of \"old.c\"\n"},
    mend_case{"died_before_its_first_byte", "19\nold.c", "earlier\r\ntorn entr",
              "took back an unfinished entry of \"old.c\"\n"},
    mend_case{"longer_than_the_file", "500\nold.c", "earlier\r\ntorn entr",
              "took back an unfinished entry of \"old.c\"\n"},
    mend_case{"control_bytes_in_the_name", "9\n\x1b[2J.c", "earlier\r\n", "took back an unfinished entry of \"?[2J.c\"\n"},
    mend_case{"empty_journal", "", "earlier\r\ntorn entr", ""},
    mend_case{"padded_record", journal_text({9, "old.c"}), "earlier\r\n",
              "took back an unfinished entry of \"old.c\"\n"},
    mend_case{"cleared_record", std::string(journal_block, '\0'), "earlier\r\ntorn entr", ""},
    mend_case{"garbage_without_an_end", std::string(3 * journal_block, 'x'), "earlier\r\ntorn entr", ""},
    mend_case{"journal_cut_in_its_length", "9", "earlier\r\ntorn entr", ""}),
    case_name());

struct record_case {
    const char* name;
    std::string text;
    std::optional<std::uint64_t> length;
    std::string source;
};

class JournalRecords : public ::testing::TestWithParam<record_case> {};

TEST_P(JournalRecords, ReadBackWhole)
{
    std::optional<journal_record> record = read_journal_text(GetParam().text);
    ASSERT_EQ(record.has_value(), GetParam().length.has_value());
    if (!record)
        return;
    EXPECT_EQ(record->length, *GetParam().length);
    EXPECT_EQ(record->source, GetParam().source);
    const std::string text = GetParam().text.substr(0, GetParam().text.find('\0'));
    std::string padded = journal_text(*record);
    EXPECT_EQ(padded.substr(0, padded.find('\0')), text);
    EXPECT_EQ(padded.size() % journal_block, 0u);
    EXPECT_GT(padded.size(), text.size()) << "a NUL byte ends the name";
}

INSTANTIATE_TEST_SUITE_P(, JournalRecords, ::testing::Values(
    record_case{"plain", "120\nmouse.asm", 120, "mouse.asm"},
    record_case{"empty_collection", "0\nx.c", 0, "x.c"},
    record_case{"line_feed_in_the_name", "7\na\nb.c", 7, "a\nb.c"},
    record_case{"largest_length", "18446744073709551615\nx.c", UINT64_MAX, "x.c"},
    record_case{"length_too_large", "18446744073709551616\nx.c", std::nullopt, ""},
    record_case{"nothing", "", std::nullopt, ""},
    record_case{"no_line_feed", "120", std::nullopt, ""},
    record_case{"no_length", "\nx.c", std::nullopt, ""},
    record_case{"not_a_number", "12a\nx.c", std::nullopt, ""},
    record_case{"zeros_of_a_lost_write", std::string(8, '\0'), std::nullopt, ""},
    record_case{"padded", std::string("9\nx.c\0\0\0", 8), 9, "x.c"},
    record_case{"a_block_of_text_takes_two", "9\n" + std::string(510, 'n'), 9, std::string(510, 'n')},
    record_case{"cleared_with_an_old_name_behind", std::string("\0\nold.c", 7), std::nullopt, ""}),
    case_name());

}  // namespace
