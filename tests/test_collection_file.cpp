#include "collection_file.h"
#include "collector.h"
#include "journal.h"

#include "case_names.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>

#ifndef _WIN32
#include <signal.h>
#endif

namespace {

// A folder no parallel test has: making it is what claims it.  A finished
// entry holds the signals, as the run ends without them: the mask goes
// back as it was for the tests after.
class CollectionFolder : public ::testing::Test {
protected:
    void SetUp() override
    {
        const std::filesystem::path base = std::filesystem::temp_directory_path();
        for (int n = 0; dir_.empty(); ++n)
            if (std::filesystem::create_directory(base / ("headskim_test_" + std::to_string(n))))
                dir_ = (base / ("headskim_test_" + std::to_string(n))).string();
#ifndef _WIN32
        sigprocmask(SIG_BLOCK, nullptr, &mask_);
#endif
    }
    void TearDown() override
    {
        std::filesystem::remove_all(dir_);
#ifndef _WIN32
        sigprocmask(SIG_SETMASK, &mask_, nullptr);
#endif
    }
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
#ifndef _WIN32
    sigset_t mask_;
#endif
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

TEST_P(TakingBack, CutsOnlyItsOwnEnd)
{
    if (GetParam().earlier_file)
        append(name(), "earlier\r\n");
    const std::string path = name();
    // Nothing held: each piece goes to the file as it comes.
    collection_file collection(collection_platform::native(), 0);
    diagnostics found;
    ASSERT_TRUE(collection.open(path.c_str(), "x.c", found));
    ASSERT_EQ(console(found), "");
    const std::string& ours = GetParam().ours;
    ASSERT_TRUE(collection.write(ours.data(), ours.size()));
    append(path, GetParam().outsider);
    EXPECT_EQ(collection.take_back(), GetParam().taken_back);
    collection.release();
    EXPECT_EQ(exists(path), GetParam().file_left || created_file_stays);
    EXPECT_EQ(contents(path), GetParam().left);
    // A record stays exactly where the entry could not be taken back; the
    // journal goes with a collection that the run made and removed.
    EXPECT_EQ(record().empty(), GetParam().taken_back || GetParam().ours.empty());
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

// A small entry is held until finish(): its record is written whole with
// the entry's end and checksum, just before the entry, and cleared after.
TEST_F(CollectionFolder, AHeldEntrysRecordSaysWhereItEnds)
{
    append(name(), "earlier\r\n");
    collection_file collection;
    diagnostics found;
    ASSERT_TRUE(collection.open(name().c_str(), "src/a\nb.c", found));
    ASSERT_TRUE(collection.write("entry\r\n", 7));
    EXPECT_EQ(contents(name()), "earlier\r\n") << "held until finish()";
    EXPECT_TRUE(collection.finish(found));
    EXPECT_EQ(record(), "");
    EXPECT_EQ(contents(journal()).size(), journal_block) << "the journal stays, its size a block";
    EXPECT_TRUE(collection.kept());
    EXPECT_FALSE(collection.take_back()) << "a whole entry is never taken back";
    collection.release();
    EXPECT_EQ(contents(name()), "earlier\r\nentry\r\n");
    EXPECT_EQ(console(found), "");
}

TEST_F(CollectionFolder, ALargeEntrysRecordLastsUntilTheEntryIsWhole)
{
    append(name(), "earlier\r\n");
    collection_file collection(collection_platform::native(), 4);
    diagnostics found;
    ASSERT_TRUE(collection.open(name().c_str(), "big.c", found));
    ASSERT_TRUE(collection.write("entry\r\n", 7));
    EXPECT_EQ(record(), "9\nbig.c");
    journal_reading reading = read_journal_text(contents(journal()));
    ASSERT_EQ(reading.found, journal_reading::record);
    EXPECT_FALSE(reading.read.closed);
    EXPECT_TRUE(collection.finish(found));
    EXPECT_EQ(record(), "");
    collection.release();
    EXPECT_EQ(contents(name()), "earlier\r\nentry\r\n");
}

// The identity of the file at path, as a record holds it.
std::uint64_t identity_of(const std::string& path)
{
    bool created = false;
    int fd = collection_platform::native().open_appending(path.c_str(), created);
    std::uint64_t id = collection_platform::native().identity(fd);
    collection_platform::native().close_descriptor(fd);
    return id;
}

// Entries as the collection holds them: each begins with its banner.
std::string entry_of(const std::string& source, const std::string& header)
{
    return "\r\n---------************* " + source + " *************-------\r\n\r\n" + header;
}

const std::string earlier = entry_of("first.c", "/* first */\r\n");
const std::string old_entry = entry_of("old.c", "/* old */\r\n");
const std::string torn_part = old_entry.substr(0, 30);
const std::string torn = earlier + torn_part;
const std::uint64_t at_torn = earlier.size();
const std::string torn_cut = std::to_string(torn_part.size()) + " bytes cut\n";
// Begins as an entry does, but is not old.c's.
const std::string other_head = entry_of("new.c", "").substr(0, 28);

// A record over the collection at path: from length on, of an entry that
// ends with these bytes (closed), or whose head they are (open), with a
// tail checksum of tail_bytes.
std::string record_over(const std::string& path, std::uint64_t length, const std::string& tail_bytes,
                        const std::string& entry, bool closed = true, const char* source = "old.c",
                        bool same_file = true)
{
    journal_record r;
    r.length = length;
    r.tail_sum = checksum(tail_bytes.data(), tail_bytes.size());
    r.identity = identity_of(path) + (same_file ? 0 : 1);
    r.closed = closed;
    r.end = length + entry.size();
    r.entry_sum = checksum(entry.data(), entry.size());
    r.source = source;
    return journal_text(r);
}

struct mend_case {
    const char* name;
    std::function<std::string(const std::string& path)> journal;
    std::string left;     // of the collection
    std::string console;  // J for the journal's name, C for the collection's
    std::string collection = torn;  // before the run
};

class Mending : public CollectionFolder, public ::testing::WithParamInterface<mend_case> {};

TEST_P(Mending, CutsOnlyWhatItCovers)
{
    append(name(), GetParam().collection);
    append(journal(), GetParam().journal(name()));
    collection_file collection;
    diagnostics found;
    ASSERT_TRUE(collection.open(name().c_str(), "next.c", found));
    std::string expected = GetParam().console;
    for (auto [mark, path] : {std::pair<std::string, std::string>{"{J}", journal()}, {"{C}", name()}})
        for (std::size_t at; (at = expected.find(mark)) != std::string::npos;)
            expected.replace(at, mark.size(), terminal_safe(path));
    EXPECT_EQ(console(found), expected);
    EXPECT_EQ(record(), "") << "the record is dropped";
    const std::string next = entry_of("next.c", "");
    ASSERT_TRUE(collection.write(next.data(), next.size()));
    EXPECT_TRUE(collection.finish(found));
    collection.release();
    EXPECT_EQ(contents(name()), GetParam().left + next);
}

const std::string dropped = "dropped the record in \"{J}\" of \"old.c\": it does not match \"{C}\"; nothing cut\n";
// A run that died after its record and before its entry's first byte,
// then a line appended by hand: the line is not the entry's.
const std::string by_hand = earlier + "note\n";

INSTANTIATE_TEST_SUITE_P(, Mending, ::testing::Values(
    mend_case{"torn_entry", [](const std::string& p) { return record_over(p, at_torn, earlier, old_entry); },
              earlier, "took back an unfinished entry of \"old.c\": " + torn_cut},
    mend_case{"torn_large_entry",
              [](const std::string& p) { return record_over(p, at_torn, earlier, old_entry.substr(0, 10), false); },
              earlier, "took back an unfinished entry of \"old.c\": " + torn_cut},
    mend_case{"torn_to_nul_bytes", [](const std::string& p) { return record_over(p, at_torn, earlier, old_entry); },
              earlier, "took back an unfinished entry of \"old.c\": 40 bytes cut\n",
              earlier + std::string(20, '\0') + old_entry.substr(20, 20)},
    mend_case{"whole_entry_clearing_lost",
              [](const std::string& p) { return record_over(p, at_torn, earlier, torn_part); }, torn, ""},
    mend_case{"died_before_its_first_byte",
              [](const std::string& p) { return record_over(p, torn.size(), torn, old_entry); }, torn, ""},
    // The banner shows the name's control bytes as '?'.
    mend_case{"control_bytes_in_the_name",
              [](const std::string& p) {
                  return record_over(p, at_torn, earlier, entry_of("?[2J.c", "").substr(0, 10), false, "\x1b[2J.c");
              },
              earlier, "took back an unfinished entry of \"\\033[2J.c\": " + torn_cut,
              earlier + entry_of("?[2J.c", "").substr(0, torn_part.size())},
    mend_case{"longer_than_the_file", [](const std::string& p) { return record_over(p, 500, "", "", false); }, torn,
              dropped},
    mend_case{"other_bytes_before_it",
              [](const std::string& p) { return record_over(p, at_torn, "title\r\n\r\n", old_entry, false); }, torn,
              dropped},
    mend_case{"another_file",
              [](const std::string& p) { return record_over(p, at_torn, earlier, old_entry, false, "old.c", false); },
              torn, dropped},
    mend_case{"other_bytes_past_its_end",
              [](const std::string& p) { return record_over(p, at_torn, earlier, other_head); }, torn, dropped},
    mend_case{"other_than_a_large_head",
              [](const std::string& p) { return record_over(p, at_torn, earlier, other_head, false); }, torn, dropped},
    mend_case{"torn_within_a_large_entrys_head",
              [](const std::string& p) { return record_over(p, at_torn, earlier, old_entry, false); }, earlier,
              "took back an unfinished entry of \"old.c\": " + torn_cut},
    mend_case{"by_hand_after_a_record", [](const std::string& p) { return record_over(p, at_torn, earlier, old_entry); },
              by_hand, dropped, by_hand},
    mend_case{"by_hand_in_a_large_head",
              [](const std::string& p) { return record_over(p, at_torn, earlier, old_entry, false); }, by_hand, dropped,
              by_hand},
    mend_case{"by_hand_beginning_as_an_entry",
              [](const std::string& p) { return record_over(p, at_torn, earlier, old_entry); },
              earlier + "\r\nnote\r\n", dropped, earlier + "\r\nnote\r\n"},
    // Another collection, or an entry written by hand, appended after a run
    // that died before its first byte: its banner names another source.
    mend_case{"another_collection_appended",
              [](const std::string& p) { return record_over(p, at_torn, earlier, old_entry); },
              earlier + other_head, dropped, earlier + other_head},
    mend_case{"record_without_its_numbers", [](const std::string&) { return std::string("9\nold.c").append(journal_block - 7, '\0'); }, torn,
              "dropped \"{J}\": it holds no whole record; nothing cut\n"},
    mend_case{"record_with_a_changed_byte",
              [](const std::string& p) {
                  std::string r = record_over(p, at_torn, earlier, old_entry, false);
                  r[0] = '8';
                  return r;
              },
              torn, "dropped \"{J}\": it holds no whole record; nothing cut\n"},
    mend_case{"empty_journal", [](const std::string&) { return std::string(); }, torn, ""},
    mend_case{"cleared_record", [](const std::string&) { return std::string(journal_block, '\0'); }, torn, ""},
    mend_case{"garbage_without_an_end",
              [](const std::string&) { return "7\n" + std::string(3 * journal_block, '7') + '\0'; }, torn,
              "dropped \"{J}\": it holds no whole record; nothing cut\n"}),
    case_name());

// Read only as far as a record can reach, however large the journal.
TEST_F(CollectionFolder, AHugeJournalIsReadOnlyAsFarAsARecordReaches)
{
    append(name(), torn);
    append(journal(), "10\nn" + std::string(1, '\0') + std::string(8 * 1024 * 1024, 'n'));
    collection_file collection;
    diagnostics found;
    ASSERT_TRUE(collection.open(name().c_str(), "next.c", found));
    EXPECT_EQ(console(found), "dropped \"" + terminal_safe(journal()) + "\": it holds no whole record; nothing cut\n");
    collection.release();
    EXPECT_EQ(contents(name()), torn);
}

struct record_case {
    const char* name;
    journal_record record;
};

class RecordBytes : public ::testing::TestWithParam<record_case> {};

TEST_P(RecordBytes, RoundTrip)
{
    const journal_record& r = GetParam().record;
    std::string text = journal_text(r);
    EXPECT_EQ(text.size() % journal_block, 0u);
    journal_reading back = read_journal_text(text);
    ASSERT_EQ(back.found, journal_reading::record);
    EXPECT_EQ(back.read.length, r.length);
    EXPECT_EQ(back.read.source, r.source.substr(0, most_source_bytes));
    EXPECT_EQ(back.read.closed, r.closed);
    EXPECT_EQ(back.read.end, r.end);
    EXPECT_EQ(back.read.entry_sum, r.entry_sum);
    EXPECT_EQ(back.read.tail_sum, r.tail_sum);
    EXPECT_EQ(back.read.identity, r.identity);
    EXPECT_LE(text.size(), journal_most);
    std::size_t used = text.find_last_not_of('\0') + 1;
    // A first line that is no length in decimal is no journal's.
    const std::size_t first_line_end = text.find('\n');
    for (std::size_t at = 0; at < used; ++at) {
        std::string changed = text;
        changed[at] = static_cast<char>(changed[at] ^ 0x04);
        journal_reading::kind found = read_journal_text(changed).found;
        EXPECT_TRUE(found == journal_reading::not_a_record ||
                    (at <= first_line_end && found == journal_reading::not_a_journal))
            << at;
    }
    EXPECT_EQ(read_journal_text(text.substr(0, used - 1)).found, journal_reading::not_a_record);
}

INSTANTIATE_TEST_SUITE_P(, RecordBytes, ::testing::Values(
    record_case{"held_entry", {120, 7, 9, true, 180, 11, "mouse.asm"}},
    record_case{"large_entry", {120, 7, 9, false, 400, 5, "big.c"}},
    record_case{"empty_collection", {0, 1, 2, true, 30, 3, "x.c"}},
    record_case{"line_feed_in_the_name", {7, 1, 2, false, 7, 0, "a\nb.c"}},
    record_case{"largest_numbers", {UINT64_MAX, UINT64_MAX, UINT64_MAX, true, UINT64_MAX, UINT64_MAX, "x.c"}},
    record_case{"longest_name", {9, 1, 2, false, 9, 0, std::string(3 * most_source_bytes, 'n')}}),
    case_name());

TEST(JournalRecords, NothingButNulIsEmpty)
{
    EXPECT_EQ(read_journal_text("").found, journal_reading::empty);
    EXPECT_EQ(read_journal_text(std::string(journal_block, '\0')).found, journal_reading::empty);
    EXPECT_EQ(read_journal_text(std::string("\0\nold.c", 7)).found, journal_reading::not_a_record);
}

// A journal begins with NUL bytes or a record's length; a collection
// begins with a line end.
// A journal begins with NUL bytes or a record's length in decimal and its
// line feed, or as much of them as a power loss kept.
TEST(JournalRecords, WhatBeginsOtherwiseIsNoJournal)
{
    const std::pair<std::string, journal_reading::kind> cases[] = {
        {earlier, journal_reading::not_a_journal},
        {"note\n", journal_reading::not_a_journal},
        {"1994 sources\r\n" + earlier, journal_reading::not_a_journal},
        {std::string(21, '1') + "\n", journal_reading::not_a_journal},
        {std::string(journal_block, '\0') + earlier, journal_reading::not_a_record},
        {"1994\nsources\r\n", journal_reading::not_a_journal},
        {"5\n" + earlier, journal_reading::not_a_journal},
        {"1994\nsources" + std::string(10, '\0'), journal_reading::not_a_record},
        {"19" + std::string(journal_block - 2, '\0'), journal_reading::not_a_record},
        {"19", journal_reading::not_a_journal},
    };
    for (const auto& [text, kind] : cases)
        EXPECT_EQ(read_journal_text(text).found, kind) << terminal_safe(text.substr(0, 20));
}

// Its journal would be another collection's: refused before anything is
// made, in either case and with the dots or blanks after it that Windows
// drops, since there all these names reach one file.
TEST_F(CollectionFolder, NoCollectionIsOpenedAtAJournalsName)
{
    for (const std::string& path : {journal(), name() + ".JOURNAL", journal() + ". ."}) {
        collection_file collection;
        diagnostics found;
        EXPECT_FALSE(collection.open(path.c_str(), "x.c", found));
        EXPECT_EQ(console(found),
                  "unable to use \"" + terminal_safe(path) + "\" for output: it is named as a collection's journal\n");
        EXPECT_FALSE(exists(path));
        EXPECT_FALSE(exists(path + ".journal"));
    }
}

// A collection at the journal's name is neither read as a record nor
// written: the entry goes without one, and says so.
TEST_F(CollectionFolder, ACollectionAtTheJournalsNameIsLeftAsItIs)
{
    append(name(), earlier);
    append(journal(), old_entry);
    collection_file collection;
    diagnostics found;
    ASSERT_TRUE(collection.open(name().c_str(), "next.c", found));
    EXPECT_EQ(console(found), "");
    ASSERT_TRUE(collection.write(old_entry.data(), old_entry.size()));
    EXPECT_TRUE(collection.finish(found));
    collection.release();
    EXPECT_EQ(console(found),
              "unable to write \"" + terminal_safe(journal()) + "\": a run cut short would leave its entry torn\n");
    EXPECT_EQ(contents(journal()), old_entry);
    EXPECT_EQ(contents(name()), earlier + old_entry);
}

}  // namespace
