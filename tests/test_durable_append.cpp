#include "durable_append.h"

#include "case_names.h"
#include "file_system.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#ifndef _WIN32
#include <signal.h>
#endif

namespace {

void append(const std::string& path, const std::string& bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::app);
    out << bytes;
}

// A folder no parallel test has: making it is what claims it.  A finished
// entry holds the signals, as the run ends without them: the mask goes
// back as it was for the tests after.
class CollectionFolder : public ::testing::Test {
protected:
    void SetUp() override
    {
#ifndef _WIN32
        sigprocmask(SIG_BLOCK, nullptr, &mask_);
#endif
        // A name that a parallel test removes just then is taken too.
        const std::filesystem::path base = std::filesystem::temp_directory_path();
        std::error_code taken;
        for (int n = 0; dir_.empty(); ++n)
            if (std::filesystem::create_directory(base / ("headskim_test_" + std::to_string(n)), taken))
                dir_ = (base / ("headskim_test_" + std::to_string(n))).string();
    }
    void TearDown() override
    {
        if (!dir_.empty())
            std::filesystem::remove_all(dir_);
#ifndef _WIN32
        sigprocmask(SIG_SETMASK, &mask_, nullptr);
#endif
    }
    std::string name() const { return dir_ + "/headskim.out"; }
    std::string journal() const { return name() + ".journal"; }
    // The journal's record: its bytes after the first line up to the first
    // NUL, none once cleared.
    std::string record() const
    {
        std::string bytes = contents(journal());
        bytes.erase(0, bytes.find('\n') + 1);
        return bytes.substr(0, bytes.find('\0'));
    }
    static std::string contents(const std::string& path)
    {
        std::ifstream in(path, std::ios::binary);
        std::ostringstream all;
        all << in.rdbuf();
        return all.str();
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

using append_platform::native;

// The platform's own calls, but each append writes at most 4 bytes, and
// the one numbered failing_append (from 0) first lets someone else append
// outsider bytes without the lock, then fails.
class failing_appends final : public append_platform::system {
public:
    failing_appends(const std::string& path, int failing, std::string outsider)
        : path_(path), failing_(failing), outsider_(std::move(outsider))
    {
    }
    int open_appending(const char* name, bool& created) noexcept override { return native().open_appending(name, created); }
    bool regular_file(int fd) noexcept override { return native().regular_file(fd); }
    bool close_descriptor(int fd) noexcept override { return native().close_descriptor(fd); }
    std::string real_file(const char* name) override { return native().real_file(name); }
    bool lock_whole_file(int fd) noexcept override { return native().lock_whole_file(fd); }
    void unlock_whole_file(int fd) noexcept override { native().unlock_whole_file(fd); }
    bool names(const char* name, int fd) noexcept override { return native().names(name, fd); }
    std::uint64_t identity(int fd) noexcept override { return native().identity(fd); }
    bool file_length(int fd, std::uint64_t& n) noexcept override { return native().file_length(fd, n); }
    bool write_offset(int fd, std::uint64_t& n) noexcept override { return native().write_offset(fd, n); }
    long append_some(int fd, const char* bytes, std::size_t n) noexcept override
    {
        if (appends_++ == failing_) {
            std::ofstream(path_, std::ios::binary | std::ios::app) << outsider_;
            return -1;
        }
        return native().append_some(fd, bytes, std::min<std::size_t>(n, 4));
    }
    bool cut_to(int fd, std::uint64_t n) noexcept override { return native().cut_to(fd, n); }
    bool sync_data(int fd) noexcept override { return native().sync_data(fd); }
    bool sync_folder_of(const char* name) noexcept override { return native().sync_folder_of(name); }
    void remove_created(const char* name, const char* journal) noexcept override { native().remove_created(name, journal); }
    void hold_interrupts() noexcept override {}
    int open_journal(const char* name, int like, bool& created) noexcept override
    {
        return native().open_journal(name, like, created);
    }
    int open_scratch(const char* beside) noexcept override { return scratch_fails ? -1 : native().open_scratch(beside); }
    bool scratch_fails = false;
    long read_at(int fd, std::uint64_t at, char* bytes, std::size_t n) noexcept override
    {
        return native().read_at(fd, at, bytes, n);
    }
    bool write_at(int fd, std::uint64_t at, const char* bytes, std::size_t n) noexcept override
    {
        return native().write_at(fd, at, bytes, n);
    }

private:
    std::string path_;
    int failing_;
    std::string outsider_;
    int appends_ = 0;
};

struct take_back_case {
    const char* name;
    bool earlier_file;
    int failing_append;   // this run's appends of 4 bytes before one fails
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
    failing_appends system(path, GetParam().failing_append, GetParam().outsider);
    durable_append collection(system);
    diagnostics found;
    ASSERT_TRUE(collection.open(path.c_str(), "x.c", found));
    ASSERT_EQ(console(found), "");
    ASSERT_TRUE(collection.add("entry\r\n", 7));
    EXPECT_FALSE(collection.commit());
    EXPECT_EQ(collection.failed_file(), path);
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
    take_back_case{"entry_after_earlier_ones", true, 1, "", true, true, "earlier\r\n"},
    take_back_case{"nothing_written_yet", true, 0, "", true, true, "earlier\r\n"},
    take_back_case{"created_by_the_run", false, 1, "", true, false, ""},
    take_back_case{"created_and_nothing_written", false, 0, "", true, false, ""},
    take_back_case{"other_bytes_behind_ours", true, 1, "other\r\n", false, true, "earlier\r\nentr" "other\r\n"},
    take_back_case{"other_bytes_and_none_of_ours", true, 0, "other\r\n", false, true, "earlier\r\nother\r\n"}),
    case_name());

// The record and the table of a held entry go to the journal together,
// just before the entry, in a block each; the record is cleared after.
TEST_F(CollectionFolder, AHeldEntryGoesWithItsRecordAndTable)
{
    append(name(), "earlier\r\n");
    durable_append collection;
    diagnostics found;
    ASSERT_TRUE(collection.open(name().c_str(), "src/a\nb.c", found));
    ASSERT_TRUE(collection.add("entry\r\n", 7));
    EXPECT_EQ(contents(name()), "earlier\r\n") << "held until the commit";
    EXPECT_TRUE(collection.commit());
    EXPECT_EQ(record(), "");
    EXPECT_EQ(contents(journal()).size(), 2 * journal_block);
    EXPECT_TRUE(collection.kept());
    EXPECT_FALSE(collection.take_back()) << "a whole entry is never taken back";
    collection.release();
    EXPECT_EQ(contents(name()), "earlier\r\nentry\r\n");
    EXPECT_EQ(console(found), "");
}

// Past the bound, the entry waits in a scratch file that leaves nothing
// behind; a table longer than a block is let go after the commit.
TEST_F(CollectionFolder, ALargeEntryWaitsInAScratchFile)
{
    append(name(), "earlier\r\n");
    const std::string entry = std::string(3000, 'x') + "\r\n";
    durable_append collection(native(), 4);
    diagnostics found;
    ASSERT_TRUE(collection.open(name().c_str(), "big.c", found));
    for (std::size_t at = 0; at < entry.size(); at += 7)
        ASSERT_TRUE(collection.add(entry.data() + at, std::min<std::size_t>(7, entry.size() - at)));
    EXPECT_EQ(contents(name()), "earlier\r\n");
    EXPECT_TRUE(collection.commit());
    EXPECT_EQ(contents(journal()).size(), 2 * journal_block);
    collection.release();
    EXPECT_EQ(contents(name()), "earlier\r\n" + entry);
    EXPECT_EQ(record(), "");
    const std::filesystem::directory_iterator folder(std::filesystem::path(name()).parent_path());
    EXPECT_EQ(std::distance(folder, std::filesystem::directory_iterator()), 2) << "the collection and its journal";
}

// The identity of the file at path, as a record holds it.
std::uint64_t identity_of(const std::string& path)
{
    bool created = false;
    int fd = native().open_appending(path.c_str(), created);
    std::uint64_t id = native().identity(fd);
    native().close_descriptor(fd);
    return id;
}

std::uint64_t sum_of(const std::string& bytes)
{
    running_sum sum;
    sum.add(bytes.data(), bytes.size());
    return sum.value();
}

// Entries as the collection holds them: each begins with its banner.
std::string entry_of(const std::string& source, const std::string& header)
{
    return "\r\n---------************* " + source + " *************-------\r\n\r\n" + header;
}

// A header of many lines, so that the entry spans units.
std::string lines(int n)
{
    std::string all;
    for (int i = 0; i < n; ++i)
        all += "/* line " + std::to_string(i) + " of the old header */\r\n";
    return all;
}

const std::string earlier = entry_of("first.c", "/* first */\r\n");
const std::uint64_t at_torn = earlier.size();
const std::string old_entry = entry_of("old.c", lines(40));
const std::size_t unit = unit_sums::unit;
// The entry up to the file's byte at, as a tear on a unit's bound leaves it.
std::string torn_at(std::size_t at) { return earlier + old_entry.substr(0, at - earlier.size()); }
const std::string torn = torn_at(2 * unit);
const std::string torn_cut = std::to_string(torn.size() - earlier.size()) + " bytes cut\n";

struct record_options {
    std::string tail = earlier;  // the bytes before the recorded length
    bool same_file = true;
    std::uint64_t size = UINT64_MAX;     // the entry's, when not old_entry's
    std::size_t table_most = SIZE_MAX;  // of the table's bytes in the journal
};

// A journal whose record of old.c's entry stands at length, with its table.
std::string record_over(const std::string& path, std::uint64_t length, const record_options& o = {})
{
    unit_sums sums(length);
    sums.add(old_entry.data(), old_entry.size());
    sums.finish();
    journal_record r;
    r.length = length;
    r.tail_sum = sum_of(o.tail);
    r.identity = identity_of(path) + (o.same_file ? 0 : 1);
    r.size = o.size == UINT64_MAX ? old_entry.size() : o.size;
    r.table_sum = sums.table_sum();
    r.label = "old.c";
    return journal_text(r) + sums.take().substr(0, o.table_most);
}

struct mend_case {
    const char* name;
    std::function<std::string(const std::string& path)> journal;
    std::string collection;  // before the run
    std::string left;        // of it, before the next entry
    std::string console;     // J for the journal's name, C for the collection's
};

class Mending : public CollectionFolder, public ::testing::WithParamInterface<mend_case> {};

TEST_P(Mending, CutsOnlyItsPrefix)
{
    append(name(), GetParam().collection);
    append(journal(), GetParam().journal(name()));
    durable_append collection;
    diagnostics found;
    ASSERT_TRUE(collection.open(name().c_str(), "next.c", found));
    std::string expected = GetParam().console;
    for (auto [mark, path] : {std::pair<std::string, std::string>{"{J}", journal()}, {"{C}", name()}})
        for (std::size_t at; (at = expected.find(mark)) != std::string::npos;)
            expected.replace(at, mark.size(), terminal_safe(path));
    EXPECT_EQ(console(found), expected);
    EXPECT_EQ(record(), "") << "the record is dropped";
    const std::string next = entry_of("next.c", "");
    ASSERT_TRUE(collection.add(next.data(), next.size()));
    EXPECT_TRUE(collection.commit());
    collection.release();
    EXPECT_EQ(contents(name()), GetParam().left + next);
}

const std::string dropped = "dropped the record in \"{J}\" of \"old.c\": it does not match \"{C}\"; nothing cut\n";
const std::string no_record = "dropped \"{J}\": it holds no whole record; nothing cut\n";
const std::string note = "note\n";
// The entry of a run through another name of the same file.
const std::string other_run = entry_of("r1.c", "/* r1 */\r\n");
std::string record_at_torn(const std::string& p) { return record_over(p, at_torn); }

std::string cut(std::size_t n) { return "took back an unfinished entry of \"old.c\": " + std::to_string(n) + " bytes cut\n"; }

INSTANTIATE_TEST_SUITE_P(, Mending, ::testing::Values(
    mend_case{"torn_entry", record_at_torn, torn, earlier, "took back an unfinished entry of \"old.c\": " + torn_cut},
    mend_case{"torn_at_the_first_bound", record_at_torn, torn_at(unit), earlier, cut(unit - earlier.size())},
    mend_case{"torn_to_nul_bytes", record_at_torn,
              earlier + std::string(unit - earlier.size(), '\0') + old_entry.substr(unit - earlier.size(), unit), earlier,
              cut(2 * unit - earlier.size())},
    mend_case{"nul_bytes_within_the_last_unit", record_at_torn, torn + std::string(100, '\0'), earlier,
              cut(2 * unit + 100 - earlier.size())},
    // Where the file ends within a unit, nothing tells the entry's bytes
    // from others: they stay, with the record's note.
    mend_case{"torn_within_a_unit", record_at_torn, torn_at(unit + 100), torn_at(unit + 100), dropped},
    mend_case{"whole_but_for_nul_bytes", record_at_torn, earlier + std::string(old_entry.size(), '\0'), earlier,
              "took back an unfinished entry of \"old.c\": " + std::to_string(old_entry.size()) + " bytes cut\n"},
    mend_case{"whole_entry_clearing_lost", record_at_torn, earlier + old_entry, earlier + old_entry, ""},
    mend_case{"whole_entry_and_more", record_at_torn, earlier + old_entry + note, earlier + old_entry + note, ""},
    mend_case{"died_before_its_first_byte", [](const std::string& p) { return record_over(p, torn.size(), {torn}); },
              torn, torn, ""},
    // What follows a torn entry that is no part of it stays with it.
    mend_case{"by_hand_after_a_torn_entry", record_at_torn, torn + note, torn + note, dropped},
    mend_case{"other_name_after_torn", record_at_torn, torn + other_run, torn + other_run, dropped},
    mend_case{"by_hand_after_a_record", record_at_torn, earlier + note, earlier + note, dropped},
    mend_case{"other_name_after_record", record_at_torn, earlier + other_run, earlier + other_run, dropped},
    // Even bytes by hand that begin as the entry does.
    mend_case{"a_line_end_by_hand", record_at_torn, earlier + "\r\n", earlier + "\r\n", dropped},
    mend_case{"a_table_that_is_not_whole",
              [](const std::string& p) { return record_over(p, at_torn, {earlier, true, UINT64_MAX, 8}); }, torn,
              torn, dropped},
    mend_case{"past_the_end", [](const std::string& p) { return record_over(p, 5000); }, torn, torn, dropped},
    mend_case{"at_the_largest_length", [](const std::string& p) { return record_over(p, UINT64_MAX); }, torn, torn,
              no_record},
    // Its units that the file holds are read, and no more of the table.
    mend_case{"of_the_largest_size",
              [](const std::string& p) { return record_over(p, at_torn, {earlier, true, UINT64_MAX - at_torn}); },
              torn, earlier, "took back an unfinished entry of \"old.c\": " + torn_cut},
    mend_case{"other_bytes_before_it",
              [](const std::string& p) { return record_over(p, at_torn, {"title\r\n\r\n"}); }, torn, torn, dropped},
    mend_case{"another_file", [](const std::string& p) { return record_over(p, at_torn, {earlier, false}); }, torn,
              torn, dropped},
    mend_case{"a_changed_byte",
              [](const std::string& p) {
                  std::string r = record_over(p, at_torn);
                  r[sizeof journal_header + 3] ^= 1;
                  return r;
              },
              torn, torn, no_record},
    mend_case{"no_end", [](const std::string&) { return journal_header + std::string(3 * journal_block, '7'); }, torn,
              torn, no_record},
    mend_case{"empty_journal", [](const std::string&) { return std::string(); }, torn, torn, ""},
    mend_case{"cleared_record", [](const std::string&) { return journal_header + std::string(journal_block, '\0'); },
              torn, torn, ""},
    mend_case{"an_older_cleared_journal", [](const std::string&) { return std::string(journal_block, '\0'); }, torn,
              torn, ""},
    mend_case{"an_older_kind_cleared",
              [](const std::string&) { return "headskim journal 2\n" + std::string(journal_block, '\0'); }, torn, torn,
              ""},
    mend_case{"an_older_kind_of_record",
              [](const std::string& p) {
                  std::string r = record_over(p, at_torn);
                  r[sizeof journal_header - 3] = '2';
                  return r;
              },
              torn, torn, no_record}),
    case_name());

// The long table that a killed run left goes with its record, once the
// mend has cut.
TEST_F(CollectionFolder, TheMendLetsALongTableGo)
{
    append(name(), torn);
    const std::string journal_head = record_over(name(), at_torn);
    append(journal(), journal_head + std::string(100000, '\x01'));
    durable_append collection;
    diagnostics found;
    ASSERT_TRUE(collection.open(name().c_str(), "next.c", found));
    EXPECT_EQ(console(found), "took back an unfinished entry of \"old.c\": " + torn_cut);
    collection.release();
    EXPECT_EQ(contents(journal()).size(), read_journal_text(journal_head).table_at + journal_block);
    EXPECT_EQ(record(), "");
}

// A signal noted stops the mend, which says nothing: the record stays for
// the next run.
TEST_F(CollectionFolder, ASignalStopsTheMend)
{
    append(name(), torn);
    append(journal(), record_over(name(), at_torn));
    const volatile std::sig_atomic_t noted = SIGINT;
    durable_append collection;
    collection.stop_when(&noted);
    diagnostics found;
    EXPECT_FALSE(collection.open(name().c_str(), "next.c", found));
    EXPECT_EQ(console(found), "");
    collection.release();
    EXPECT_EQ(contents(name()), torn);
    EXPECT_NE(record(), "");
}

// A run that fails once its table is written lets a long table go with
// its record; one that cannot make its scratch file names the folder.
TEST_F(CollectionFolder, AFailedLargeEntryLeavesNoTable)
{
    append(name(), "earlier\r\n");
    const std::string entry(100000, 'x');
    for (bool scratch_fails : {false, true}) {
        failing_appends system(name(), 1, "");
        system.scratch_fails = scratch_fails;
        durable_append collection(system, 1000);
        diagnostics found;
        ASSERT_TRUE(collection.open(name().c_str(), "big.c", found));
        const bool added = collection.add(entry.data(), entry.size());
        EXPECT_NE(added, scratch_fails);
        EXPECT_FALSE(added && collection.commit());
        EXPECT_EQ(collection.failed_file(), scratch_fails ? std::filesystem::path(name()).parent_path().string() : name());
        EXPECT_TRUE(collection.take_back());
        collection.release();
        EXPECT_EQ(contents(name()), "earlier\r\n");
        EXPECT_LE(contents(journal()).size(), 2 * journal_block) << scratch_fails;
        EXPECT_EQ(record(), "");
    }
}

// The folder of a name, which the scratch file goes in and a message
// names.
TEST(FolderOf, IsTheNameBeforeTheLastSeparators)
{
    std::vector<std::pair<std::string, std::string>> cases = {
        {"x.out", "."}, {"d/x.out", "d"}, {"d//x.out", "d"}, {"/x.out", "/"}, {"a/b/x.out", "a/b"}};
    if (file_system::backslash_separates_folders)
        cases.insert(cases.end(), {{"d\\x.out", "d"}, {"C:\\x.out", "C:\\"}, {"C:/x.out", "C:/"}});
    for (const auto& [name, folder] : cases)
        EXPECT_EQ(file_system::folder_of(name), folder) << name;
}

// Read only as far as a record can reach, however large the journal.
TEST_F(CollectionFolder, AHugeJournalIsReadOnlyAsFarAsARecordReaches)
{
    append(name(), torn);
    append(journal(), journal_header + std::string(8 * 1024 * 1024, '0'));
    durable_append collection;
    diagnostics found;
    ASSERT_TRUE(collection.open(name().c_str(), "next.c", found));
    EXPECT_EQ(console(found), "dropped \"" + terminal_safe(journal()) + "\": it holds no whole record; nothing cut\n");
    collection.release();
    EXPECT_EQ(contents(name()), torn);
}

// Where no record can be kept, nothing is written, and the file at the
// journal's name stays as it is.
struct refusal_case {
    const char* name;
    std::function<void(const std::string& journal)> make;
    std::string stands;  // at the journal's name
};

class Refusing : public CollectionFolder, public ::testing::WithParamInterface<refusal_case> {};

TEST_P(Refusing, WritesNothing)
{
    append(name(), earlier);
    GetParam().make(journal());
    durable_append collection;
    diagnostics found;
    EXPECT_FALSE(collection.open(name().c_str(), "x.c", found));
    EXPECT_EQ(console(found), "unable to use \"" + terminal_safe(journal()) + "\" as the journal of \"" +
                                  terminal_safe(name()) + "\"; nothing written\n");
    EXPECT_EQ(contents(name()), earlier);
    if (!GetParam().stands.empty()) {
        EXPECT_EQ(contents(journal()), GetParam().stands);
    }
}

INSTANTIATE_TEST_SUITE_P(, Refusing, ::testing::Values(
    refusal_case{"a_collection", [](const std::string& j) { append(j, old_entry); }, old_entry},
    refusal_case{"a_title_of_digits", [](const std::string& j) { append(j, "1994\nsources\n"); }, "1994\nsources\n"},
    refusal_case{"an_older_record", [](const std::string& j) { append(j, "9\nold.c" + std::string(500, '\0')); },
                 "9\nold.c" + std::string(500, '\0')},
    refusal_case{"a_folder", [](const std::string& j) { std::filesystem::create_directory(j); }, ""}),
    case_name());

// A journal is never taken for a collection: its record would be lost.
// Refused by its name, even empty, before anything is made, or by its
// first line where a copy stands under another name.
TEST_F(CollectionFolder, AJournalIsNoCollection)
{
    append(name(), earlier);
    {
        durable_append collection;
        diagnostics found;
        ASSERT_TRUE(collection.open(name().c_str(), "x.c", found));
        ASSERT_TRUE(collection.add("x", 1) && collection.commit());
    }
    const std::string before = contents(journal());
    append(name() + ".copy", before);
    const std::string empty_one = name() + ".other.JOURNAL";
    const std::pair<std::string, std::string> cases[] = {
        {journal(), "it is named as a collection's journal"},
        {empty_one, "it is named as a collection's journal"},
        {name() + ".copy", "it is a collection's journal"},
    };
    for (const auto& [output, why] : cases) {
        durable_append collection;
        diagnostics found;
        EXPECT_FALSE(collection.open(output.c_str(), "x.c", found));
        EXPECT_EQ(console(found), "unable to use \"" + terminal_safe(output) + "\" for output: " + why + "\n");
        EXPECT_FALSE(exists(output + ".journal")) << output;
    }
    EXPECT_EQ(contents(journal()), before);
    EXPECT_EQ(contents(name() + ".copy"), before);
    EXPECT_FALSE(exists(empty_one));
}

struct record_bytes_case {
    const char* name;
    journal_record record;
};

class RecordBytes : public ::testing::TestWithParam<record_bytes_case> {};

TEST_P(RecordBytes, RoundTrip)
{
    const journal_record& r = GetParam().record;
    std::string text = journal_text(r);
    EXPECT_EQ(text.size() % journal_block, 0u);
    EXPECT_LE(text.size(), journal_most);
    journal_reading back = read_journal_text(text);
    ASSERT_EQ(back.found, journal_reading::record);
    EXPECT_EQ(back.table_at, text.size());
    EXPECT_EQ(back.read.length, r.length);
    EXPECT_EQ(back.read.tail_sum, r.tail_sum);
    EXPECT_EQ(back.read.identity, r.identity);
    EXPECT_EQ(back.read.size, r.size);
    EXPECT_EQ(back.read.table_sum, r.table_sum);
    EXPECT_EQ(back.read.label, r.label.substr(0, most_label_bytes));
    // Any byte changed: no record, or within the first line no journal,
    // but for its digit, which makes it an older kind's.
    std::size_t used = text.find_last_not_of('\0') + 1;
    const std::size_t digit = sizeof journal_header - 3;
    for (std::size_t at = 0; at < used; ++at) {
        std::string changed = text;
        changed[at] = static_cast<char>(changed[at] ^ 0x04);
        journal_reading::kind found = read_journal_text(changed).found;
        EXPECT_EQ(found, at <= digit + 1 && at != digit ? journal_reading::not_a_journal : journal_reading::not_a_record)
            << at;
    }
    EXPECT_EQ(read_journal_text(text.substr(0, used - 1)).found, journal_reading::not_a_record);
}

INSTANTIATE_TEST_SUITE_P(, RecordBytes, ::testing::Values(
    record_bytes_case{"held_entry", {120, 7, 9, 60, 11, "mouse.asm"}},
    record_bytes_case{"empty_collection", {0, 1, 2, 30, 3, "x.c"}},
    record_bytes_case{"line_feed_in_the_name", {7, 1, 2, 7, 0, "a\nb.c"}},
    record_bytes_case{"largest_numbers", {0, UINT64_MAX, UINT64_MAX, UINT64_MAX, UINT64_MAX, "x.c"}},
    record_bytes_case{"longest_name", {9, 1, 2, 9, 0, std::string(3 * most_label_bytes, 'n')}}),
    case_name());

// The checksum is the same however the bytes come, and tells them apart.
TEST(RunningSum, IsTheSameInAnyPieces)
{
    std::string bytes;
    for (int i = 0; i < 1000; ++i)
        bytes += static_cast<char>(i * 7);
    const std::uint64_t whole = sum_of(bytes);
    for (std::size_t piece : {1, 3, 31, 32, 33, 100}) {
        running_sum sum;
        for (std::size_t at = 0; at < bytes.size(); at += piece)
            sum.add(bytes.data() + at, std::min(piece, bytes.size() - at));
        EXPECT_EQ(sum.value(), whole) << piece;
    }
    for (std::size_t at : {0, 31, 32, 999}) {
        std::string changed = bytes;
        changed[at] ^= 1;
        EXPECT_NE(sum_of(changed), whole) << at;
    }
    EXPECT_NE(sum_of(bytes + '\0'), whole) << "a NUL byte more";
}

// A unit ends at each multiple of the unit in the file and at the entry's
// end, however the bytes come.
TEST(UnitSums, EndOnTheFilesMultiples)
{
    const std::string bytes = lines(40);
    const std::size_t at = 500;
    std::string expected;
    for (std::size_t from = 0, to = unit - at; from < bytes.size(); from = to, to = std::min(bytes.size(), to + unit)) {
        unit_sums one(0);
        one.add(bytes.data() + from, to - from);
        one.finish();
        expected += one.take();
    }
    ASSERT_EQ(expected.size(), 8 * ((at + bytes.size() + unit - 1) / unit));
    for (std::size_t piece : {1, 12, 512, 5000}) {
        unit_sums sums(at);
        for (std::size_t from = 0; from < bytes.size(); from += piece)
            sums.add(bytes.data() + from, std::min(piece, bytes.size() - from));
        sums.finish();
        EXPECT_EQ(sums.take(), expected) << piece;
    }
}

TEST(JournalRecords, WhatBeginsOtherwiseIsNoJournal)
{
    const std::pair<std::string, journal_reading::kind> cases[] = {
        {"", journal_reading::empty},
        {std::string(journal_block, '\0'), journal_reading::empty},
        {journal_header, journal_reading::empty},
        {journal_header + std::string(10, '\0') + "copy", journal_reading::empty},
        {earlier, journal_reading::not_a_journal},
        {"note\n", journal_reading::not_a_journal},
        {"19" + std::string(journal_block - 2, '\0'), journal_reading::not_a_journal},
        {std::string(10, '\0') + "x", journal_reading::not_a_journal},
        {journal_header + std::string("0"), journal_reading::not_a_record},
        {"headskim journal 2\n" + std::string(10, '\0'), journal_reading::empty},
        {"headskim journal 2\n0", journal_reading::not_a_record},
        {"headskim journal 2", journal_reading::not_a_journal},
    };
    for (const auto& [text, kind] : cases)
        EXPECT_EQ(read_journal_text(text).found, kind) << terminal_safe(text.substr(0, 20));
}

}  // namespace
