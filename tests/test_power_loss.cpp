// Power loss, the way sqlite's crash tests bring it: a disk of our own
// behind the collection's platform interface records every write, cut,
// sync, new name and folder sync of a few runs.  Each moment of those runs,
// and each set of the not yet synced operations that the disk may have
// kept, dropped, kept as zeros or kept in part by then, is one crash state;
// one more run on each must find every entry whole that a run said
// status 0 for, no torn entry, nothing earlier cut, and say nothing that
// is not so.  A line appended by hand after the crash stays, unless it
// follows bytes of a run that the next run must cut.
#include "durable_append.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace {

const std::string collection_name = "out/headskim.out";
const std::string journal_name = collection_name + ".journal";

// What a disk holds: names in the folder, and the files' bytes by number.
struct disk {
    std::map<std::string, int> names;
    std::map<int, std::string> files;
    int next_file = 1;
};

struct operation {
    enum kind { create, write, cut, sync, folder_sync, remove } what;
    std::string name;  // create, remove
    int file = 0;
    std::uint64_t offset = 0;  // write; the length of a cut
    std::string bytes;          // write

    operation(kind k, std::string on = {}, int number = 0, std::uint64_t at = 0, std::string written = {})
        : what(k), name(std::move(on)), file(number), offset(at), bytes(std::move(written))
    {
    }
};

// How an operation not yet synced stands after the power loss.  A disk
// writes a sector whole: a write cut short keeps whole sectors.
enum class fate { lost, kept, zeros, half };
const std::uint64_t sector = 512;

// Where a write kept in half ends: at the sector's bound before its middle.
std::uint64_t half_way(const operation& op)
{
    return std::max(op.offset, (op.offset + op.bytes.size() / 2) / sector * sector);
}

void apply(disk& d, const operation& op, fate how)
{
    if (how == fate::lost)
        return;
    switch (op.what) {
    case operation::create:
        d.names[op.name] = op.file;
        d.files.emplace(op.file, std::string());
        break;
    case operation::remove:
        d.names.erase(op.name);
        break;
    case operation::cut:
        d.files[op.file].resize(op.offset);
        break;
    case operation::write: {
        std::string bytes = op.bytes;
        if (how == fate::zeros)
            bytes.assign(bytes.size(), '\0');
        if (how == fate::half)
            bytes.resize(half_way(op) - op.offset);
        std::string& file = d.files[op.file];
        if (file.size() < op.offset + bytes.size())
            file.resize(op.offset + bytes.size(), '\0');
        file.replace(op.offset, bytes.size(), bytes);
        break;
    }
    case operation::sync:
    case operation::folder_sync:
        break;
    }
}

// The disk as one process sees it, which logs what it does.  A killed
// process does nothing more: every call fails and changes nothing.
class logging_system final : public append_platform::system {
public:
    explicit logging_system(disk start) : now_(std::move(start)) {}

    disk now_;
    std::vector<operation> log_;
    bool dead_ = false;
    std::size_t die_at_ = SIZE_MAX;  // the number of operations at which the process is killed
    bool lockable_ = true;
    bool journal_usable_ = true;
    // A sync that the disk fails, doing nothing: the number of syncs before it.
    std::size_t failing_sync_ = SIZE_MAX;
    std::size_t syncs_ = 0;
    bool folder_syncs_fail_ = false;

    int open_appending(const char* name, bool& created) noexcept override
    {
        return open_or_make(name, true, created);
    }
    bool regular_file(int) noexcept override { return true; }
    bool close_descriptor(int fd) noexcept override { return open_.erase(fd) == 1 && !dead_; }
    std::string real_file(const char* name) override { return name; }
    bool lock_whole_file(int) noexcept override { return lockable_ && !dead_; }
    void unlock_whole_file(int) noexcept override {}
    bool names(const char* name, int fd) noexcept override
    {
        auto at = now_.names.find(name);
        return !dead_ && at != now_.names.end() && open_.count(fd) && at->second == open_[fd].file;
    }
    std::uint64_t identity(int fd) noexcept override { return 1000 + open_[fd].file; }
    bool file_length(int fd, std::uint64_t& length) noexcept override
    {
        if (dead_ || !open_.count(fd))
            return false;
        length = now_.files[open_[fd].file].size();
        return true;
    }
    bool write_offset(int fd, std::uint64_t& offset) noexcept override
    {
        offset = open_[fd].offset;
        return !dead_;
    }
    long append_some(int fd, const char* bytes, std::size_t n) noexcept override
    {
        if (dead_)
            return -1;
        std::uint64_t end = now_.files[open_[fd].file].size();
        if (!log({operation::write, "", open_[fd].file, end, std::string(bytes, n)}))
            return -1;
        open_[fd].offset = end + n;
        return static_cast<long>(n);
    }
    bool cut_to(int fd, std::uint64_t length) noexcept override
    {
        return !dead_ && log({operation::cut, "", open_[fd].file, length});
    }
    bool sync_data(int fd) noexcept override
    {
        return !dead_ && syncs_++ != failing_sync_ && log({operation::sync, "", open_[fd].file});
    }
    bool sync_folder_of(const char*) noexcept override
    {
        return !dead_ && !folder_syncs_fail_ && log({operation::folder_sync});
    }
    void remove_created(const char* name, const char* journal) noexcept override
    {
        if (journal)
            remove_file(journal);
        remove_file(name);
    }
    void hold_interrupts() noexcept override {}
    int open_journal(const char* name, int, bool& created) noexcept override
    {
        created = false;
        return journal_usable_ ? open_or_make(name, true, created) : -1;
    }
    // A file of no name, which no crash state keeps: its writes are not
    // logged.
    int open_scratch(const char*) noexcept override
    {
        if (dead_)
            return -1;
        scratch_.insert(now_.next_file);
        return open_file(now_.next_file++);
    }
    long read_at(int fd, std::uint64_t offset, char* bytes, std::size_t n) noexcept override
    {
        if (dead_)
            return -1;
        const std::string& file = now_.files[open_[fd].file];
        if (offset >= file.size())
            return 0;
        std::size_t got = std::min<std::size_t>(n, file.size() - offset);
        file.copy(bytes, got, offset);
        return static_cast<long>(got);
    }
    bool write_at(int fd, std::uint64_t offset, const char* bytes, std::size_t n) noexcept override
    {
        operation op{operation::write, "", open_[fd].file, offset, std::string(bytes, n)};
        if (dead_ || !scratch_.count(op.file))
            return !dead_ && log(op);
        apply(now_, op, fate::kept);
        return true;
    }
    void remove_file(const char* name) noexcept
    {
        if (!dead_ && now_.names.count(name))
            log({operation::remove, name});
    }

private:
    struct open_file_state {
        int file;
        std::uint64_t offset;
    };
    std::map<int, open_file_state> open_;
    std::set<int> scratch_;
    int next_fd_ = 3;

    // Opens the file of that name, making it where make is set.
    int open_or_make(const char* name, bool make, bool& created)
    {
        created = false;
        if (dead_)
            return -1;
        auto at = now_.names.find(name);
        int file = 0;
        if (at != now_.names.end()) {
            file = at->second;
        } else {
            if (!make)
                return -1;
            file = now_.next_file++;
            if (!log({operation::create, name, file}))
                return -1;
            created = true;
        }
        return open_file(file);
    }

    int open_file(int file)
    {
        open_[next_fd_] = {file, 0};
        return next_fd_++;
    }
    // Does op, unless the process dies first.
    bool log(operation op) noexcept
    {
        if (dead_ || log_.size() >= die_at_) {
            dead_ = true;
            return false;
        }
        apply(now_, op, fate::kept);
        log_.push_back(op);
        return true;
    }
};

struct run_result {
    bool status_zero = false;
    std::string console;
};

std::string console_of(const diagnostics& found)
{
    std::string text;
    for (const diagnostic& d : found.all())
        text += d.text;
    return text;
}

// The bytes of each write of an entry, and a limit of the bytes held that
// its second write outgrows.
const std::size_t piece = 16;
const std::size_t small_limit = 20;

// One run as the tool makes it: open, the entry in pieces, finish, or
// take back.
run_result run_on(append_platform::system& system, const std::string& source, const std::string& entry,
                  std::size_t whole_entry_limit)
{
    run_result result;
    diagnostics found;
    durable_append collection(system, whole_entry_limit);
    if (collection.open(collection_name.c_str(), source, found)) {
        bool written = true;
        for (std::size_t at = 0; written && at < entry.size(); at += piece)
            written = collection.add(entry.data() + at, std::min(piece, entry.size() - at));
        result.status_zero = written && collection.commit();
        if (!result.status_zero && !collection.take_back())
            collection.say_left_over(found);
    }
    collection.release();
    result.console = console_of(found);
    return result;
}

struct planned_run {
    std::string source, entry;
    std::size_t kill_after = SIZE_MAX;    // operations of the run before kill -9
    std::size_t failing_sync = SIZE_MAX;  // the run's sync, from 0, that the disk fails
};

struct scenario {
    std::string name;
    bool earlier;    // the collection holds an earlier entry
    bool journal;    // and a cleared journal beside it
    std::size_t whole_entry_limit;
    std::vector<planned_run> runs;
    bool line_by_hand = false;  // appended after the crash, before the next run
};

// Entries as the collection holds them: each begins with its banner.
std::string entry_of(const std::string& source, const std::string& header)
{
    return "\r\n---------************* " + source + " *************-------\r\n\r\n" + header;
}

const std::string earlier_entry = entry_of("first.c", "/* first */\r\n");
const std::string next_entry = entry_of("next.c", "/* next */\r\n");
// What echo note >> out/headskim.out appends.
const std::string note = "note\n";

disk start_of(const scenario& s)
{
    disk d;
    if (s.earlier || s.journal) {
        d.names[collection_name] = d.next_file;
        d.files[d.next_file++] = s.earlier ? earlier_entry : "";
    }
    if (s.journal) {
        d.names[journal_name] = d.next_file;
        d.files[d.next_file++] = journal_header + std::string(512 - sizeof journal_header + 1, '\0');
    }
    return d;
}

// The outcome of the planned runs: the log, and for each run whether it
// said status 0 and after how many operations.
struct history {
    std::vector<operation> log;
    std::vector<std::size_t> said_zero_at;  // SIZE_MAX: never
    int next_file = 0;
};

history play(const scenario& s)
{
    logging_system system(start_of(s));
    history h;
    for (const planned_run& r : s.runs) {
        system.dead_ = false;
        system.die_at_ = r.kill_after == SIZE_MAX ? SIZE_MAX : system.log_.size() + r.kill_after;
        system.failing_sync_ = r.failing_sync == SIZE_MAX ? SIZE_MAX : system.syncs_ + r.failing_sync;
        run_result result = run_on(system, r.source, r.entry, s.whole_entry_limit);
        h.said_zero_at.push_back(result.status_zero && !system.dead_ ? system.log_.size() : SIZE_MAX);
    }
    h.log = system.log_;
    h.next_file = system.now_.next_file;
    return h;
}

// The fates an operation may meet when the power goes before its sync.
std::vector<fate> fates_of(const operation& op)
{
    switch (op.what) {
    case operation::write:
        // Kept in part only where a sector's bound lies within it.
        return half_way(op) > op.offset ? std::vector<fate>{fate::lost, fate::kept, fate::zeros, fate::half}
                                        : std::vector<fate>{fate::lost, fate::kept, fate::zeros};
    case operation::create:
    case operation::remove:
    case operation::cut:
        return {fate::lost, fate::kept};
    default:
        return {fate::kept};
    }
}

// Whether the operation at i is surely on the disk at the moment end: its
// file (or for a name, its folder) was synced after it.
bool synced(const std::vector<operation>& log, std::size_t i, std::size_t end)
{
    const operation& op = log[i];
    for (std::size_t j = i + 1; j < end; ++j) {
        if ((op.what == operation::create || op.what == operation::remove) && log[j].what == operation::folder_sync)
            return true;
        if ((op.what == operation::write || op.what == operation::cut) && log[j].what == operation::sync &&
            log[j].file == op.file)
            return true;
    }
    return op.what == operation::sync || op.what == operation::folder_sync;
}

// Every collection that a sound design may leave after the crash, before
// the next run's entry: the earlier entry, then each planned entry whole or
// not there (whole where its run said status 0 before the power went).
std::set<std::string> allowed_before_next(const scenario& s, const history& h, std::size_t moment)
{
    std::set<std::string> allowed = {s.earlier ? earlier_entry : ""};
    for (std::size_t r = 0; r < s.runs.size(); ++r) {
        std::set<std::string> longer;
        for (const std::string& before : allowed) {
            longer.insert(before + s.runs[r].entry);
            if (h.said_zero_at[r] > moment)
                longer.insert(before);
        }
        allowed = longer;
    }
    return allowed;
}

// Whether the collection is one that a sound design may leave, followed by
// more bytes.
bool torn_after_a_sound_part(const std::set<std::string>& allowed, const std::string& collection)
{
    for (const std::string& sound : allowed)
        if (sound.size() < collection.size() && collection.compare(0, sound.size(), sound) == 0)
            return true;
    return false;
}

std::string collection_on(disk& d)
{
    return d.names.count(collection_name) ? d.files[d.names[collection_name]] : "";
}

// What is wrong with one crash state after the next run; empty when nothing.
std::string check_state(const scenario& s, const history& h, std::size_t moment, disk crashed)
{
    crashed.next_file = h.next_file;
    const std::string crash_left = collection_on(crashed);
    if (s.line_by_hand) {
        if (!crashed.names.count(collection_name)) {
            crashed.names[collection_name] = crashed.next_file;
            crashed.files[crashed.next_file++];
        }
        crashed.files[crashed.names[collection_name]] += note;
    }
    const std::string before = collection_on(crashed);
    logging_system system(crashed);
    run_result next = run_on(system, "next.c", next_entry, s.whole_entry_limit);
    std::string after = collection_on(system.now_);
    if (!next.status_zero)
        return "the next run failed: " + next.console;
    const std::set<std::string> allowed = allowed_before_next(s, h, moment);
    // What the next run kept before its own entry.
    std::size_t kept = after.size() >= next_entry.size() ? after.size() - next_entry.size() : 0;
    bool sound = after.compare(kept, std::string::npos, next_entry) == 0 && allowed.count(after.substr(0, kept));
    // The line stays, and nothing is cut, where the crash left a sound
    // collection.  After bytes of a run that the crash tore, nothing tells
    // where those end: the line may go with them, or they stay with it.
    bool line_stays = s.line_by_hand && after == crash_left + note + next_entry;
    if (s.line_by_hand)
        sound = (line_stays && (allowed.count(crash_left) || torn_after_a_sound_part(allowed, crash_left))) ||
                (sound && kept < crash_left.size());
    if (!sound)
        return "left " + testing::PrintToString(after);
    // Bytes cut are said, and with their number; nothing else is said, but
    // that a record that covers the line was dropped.
    std::string said;
    for (const planned_run& r : s.runs) {
        if (kept < before.size() && next.console == "took back an unfinished entry of \"" + r.source + "\": " +
                                                        std::to_string(before.size() - kept) + " bytes cut\n")
            said = next.console;
        if (line_stays && next.console == "dropped the record in \"" + journal_name + "\" of \"" + r.source +
                                              "\": it does not match \"" + collection_name + "\"; nothing cut\n")
            said = next.console;
    }
    if (next.console != said)
        return "said " + testing::PrintToString(next.console) + " where " + std::to_string(before.size() - kept) +
               " bytes were cut";
    return "";
}

// Runs the next run on every crash state of every moment; the failures.
std::vector<std::string> every_crash_state(const scenario& s, std::size_t& states)
{
    history h = play(s);
    std::vector<std::string> failures;
    for (std::size_t moment = 0; moment <= h.log.size(); ++moment) {
        std::vector<std::size_t> open;
        for (std::size_t i = 0; i < moment; ++i)
            if (!synced(h.log, i, moment))
                open.push_back(i);
        std::vector<std::size_t> choice(open.size(), 0);
        for (bool more = true; more;) {
            disk crashed = start_of(s);
            for (std::size_t i = 0, k = 0; i < moment; ++i) {
                bool undecided = k < open.size() && open[k] == i;
                apply(crashed, h.log[i], undecided ? fates_of(h.log[i])[choice[k]] : fate::kept);
                k += undecided;
            }
            ++states;
            std::string failure = check_state(s, h, moment, crashed);
            if (!failure.empty())
                failures.push_back("after " + std::to_string(moment) + " of " + std::to_string(h.log.size()) +
                                   " operations: " + failure);
            // The next choice, as an odometer.
            more = false;
            for (std::size_t k = 0; k < open.size() && !more; ++k) {
                if (++choice[k] < fates_of(h.log[open[k]]).size())
                    more = true;
                else
                    choice[k] = 0;
            }
        }
    }
    return failures;
}

const std::string entry_a = entry_of("a.c", "/* a, a header of some lines */\r\n");
const std::string entry_b = entry_of("b.asm", "; b\r\n");

// Entries over several sectors, so that the power may cut them short;
// one that the run writes in two parts.
std::string long_header(int lines)
{
    std::string all;
    for (int i = 0; i < lines; ++i)
        all += "/* line " + std::to_string(i) + " of a long header */\r\n";
    return all;
}
const std::string entry_long = entry_of("long.c", long_header(30));
const std::string entry_huge = entry_of("huge.c", long_header(2000));

class PowerLoss : public ::testing::TestWithParam<scenario> {};

TEST_P(PowerLoss, KeepsEntries)
{
    std::size_t states = 0;
    std::vector<std::string> failures = every_crash_state(GetParam(), states);
    if (failures.size() > 5)
        failures.resize(5);
    EXPECT_EQ(failures, std::vector<std::string>()) << states << " states";
    EXPECT_GT(states, GetParam().runs.size());
    std::printf("%s: %zu crash states\n", GetParam().name.c_str(), states);
}

const std::size_t held = durable_append::held_most;

std::vector<scenario> scenarios()
{
    std::vector<scenario> all = {
        {"one_run_after_earlier_entries", true, true, held, {{"a.c", entry_a}}},
        {"two_runs_after_earlier_entries", true, true, held, {{"a.c", entry_a}, {"b.asm", entry_b}}},
        {"two_runs_making_the_collection", false, false, held, {{"a.c", entry_a}, {"b.asm", entry_b}}},
        {"a_run_making_the_journal", true, false, held, {{"a.c", entry_a}, {"b.asm", entry_b}}},
        {"entries_too_large_to_hold", true, true, small_limit, {{"a.c", entry_a}, {"b.asm", entry_b}}},
        {"a_large_entry_making_both_files", false, false, small_limit, {{"a.c", entry_a}}},
        {"by_hand_after_the_crash", true, true, held, {{"a.c", entry_a}, {"b.asm", entry_b}}, true},
        {"by_hand_after_the_crash_large", true, true, small_limit, {{"a.c", entry_a}, {"b.asm", entry_b}}, true},
        {"by_hand_after_making_both_files", false, false, small_limit, {{"a.c", entry_a}}, true},
        // A run whose record cannot be synced writes nothing.
        {"a_record_that_cannot_be_synced", true, true, held, {{"a.c", entry_a, SIZE_MAX, 0}, {"b.asm", entry_b}}},
        {"a_record_that_cannot_be_synced_large", true, true, small_limit, {{"a.c", entry_a, SIZE_MAX, 0}, {"b.asm", entry_b}}},
        {"long_entries", true, true, held, {{"long.c", entry_long}, {"a.c", entry_a}}},
        {"long_entries_too_large_to_hold", true, true, small_limit, {{"long.c", entry_long}, {"long.c", entry_long}}},
        {"long_entries_making_both_files", false, false, held, {{"long.c", entry_long}}},
        {"by_hand_after_a_long_entry", true, true, held, {{"long.c", entry_long}, {"a.c", entry_a}}, true},
        {"an_entry_of_two_writes", true, true, small_limit, {{"huge.c", entry_huge}}},
    };
    // kill -9 at each operation of a run, then a run that mends.
    for (std::size_t kill = 0; kill < 12; ++kill)
        for (std::size_t limit : {held, small_limit})
            for (bool long_one : {false, true}) {
                all.push_back({"killed_at_" + std::to_string(kill) + (limit == held ? "" : "_large") +
                                   (long_one ? "_long" : ""),
                               true, true, limit,
                               {{"a.c", long_one ? entry_long : entry_a, kill}, {"b.asm", entry_b}}});
            }
    return all;
}

// Where a run cannot keep its record (no lock, no journal it may write),
// it writes nothing, and says which, whether or not a killed run left
// something to mend; a run that can then mends it.
struct unprotected_case {
    std::string name;
    bool killed_first;
    bool lockable;
    bool journal_usable;
    std::string console;
};

class Unprotected : public ::testing::TestWithParam<unprotected_case> {};

TEST_P(Unprotected, WritesNothing)
{
    logging_system system(start_of({"", true, true, small_limit, {}}));
    if (GetParam().killed_first) {
        system.die_at_ = 3;  // the copy, the record and its sync
        run_on(system, "a.c", entry_a, held);
        system.dead_ = false;
        system.die_at_ = SIZE_MAX;
    }
    const std::string before = system.now_.files[system.now_.names[collection_name]];
    ASSERT_NE(before, earlier_entry + entry_a);
    system.lockable_ = GetParam().lockable;
    system.journal_usable_ = GetParam().journal_usable;
    run_result next = run_on(system, "next.c", next_entry, held);
    EXPECT_FALSE(next.status_zero);
    EXPECT_EQ(next.console, GetParam().console);
    EXPECT_EQ(system.now_.files[system.now_.names[collection_name]], before);
    system.lockable_ = system.journal_usable_ = true;
    run_result mending = run_on(system, "next.c", next_entry, held);
    EXPECT_TRUE(mending.status_zero);
    EXPECT_EQ(system.now_.files[system.now_.names[collection_name]], earlier_entry + next_entry);
}

const std::string no_lock = "unable to lock \"out/headskim.out\"; nothing written\n";
const std::string no_journal =
    "unable to use \"out/headskim.out.journal\" as the journal of \"out/headskim.out\"; nothing written\n";

INSTANTIATE_TEST_SUITE_P(, Unprotected, ::testing::Values(
    unprotected_case{"no_lock", true, false, true, no_lock},
    unprotected_case{"no_lock_and_nothing_to_mend", false, false, true, no_lock},
    unprotected_case{"no_journal", true, true, false, no_journal},
    unprotected_case{"no_journal_and_nothing_to_mend", false, true, false, no_journal}),
    [](const testing::TestParamInfo<unprotected_case>& info) { return info.param.name; });

// kill -9 once the record is synced and before the entry's first byte,
// then echo note >> out/headskim.out, then a run: the line is not the
// entry's, and nothing is cut.  For a held entry's record and for a large
// one's, whose head the file then ends within.
class AppendedByHand : public ::testing::TestWithParam<std::size_t> {};

TEST_P(AppendedByHand, AfterARecordStays)
{
    // Killed at the first moment its record is on the disk.
    std::size_t die_at = 1;
    for (;; ++die_at) {
        logging_system trial(start_of({"", true, true, GetParam(), {}}));
        trial.die_at_ = die_at;
        run_on(trial, "a.c", entry_a, GetParam());
        if (read_journal_text(trial.now_.files[trial.now_.names[journal_name]]).found == journal_reading::record &&
            trial.log_.back().what == operation::sync)
            break;
        ASSERT_LT(die_at, 20u);
    }
    logging_system system(start_of({"", true, true, GetParam(), {}}));
    system.die_at_ = die_at;
    run_on(system, "a.c", entry_a, GetParam());
    system.dead_ = false;
    system.die_at_ = SIZE_MAX;
    std::string& collection = system.now_.files[system.now_.names[collection_name]];
    ASSERT_EQ(collection, earlier_entry);
    journal_reading left = read_journal_text(system.now_.files[system.now_.names[journal_name]]);
    ASSERT_EQ(left.found, journal_reading::record);
    ASSERT_EQ(left.read.length, earlier_entry.size());
    collection += note;
    run_result next = run_on(system, "next.c", next_entry, GetParam());
    EXPECT_TRUE(next.status_zero);
    EXPECT_EQ(next.console, "dropped the record in \"" + journal_name +
                                "\" of \"a.c\": it does not match \"" + collection_name + "\"; nothing cut\n");
    EXPECT_EQ(system.now_.files[system.now_.names[collection_name]], earlier_entry + note + next_entry);
}

INSTANTIATE_TEST_SUITE_P(, AppendedByHand, ::testing::Values(held, small_limit),
                         [](const testing::TestParamInfo<std::size_t>& info) {
                             return std::string(info.param == held ? "held_entry" : "large_entry");
                         });

// Where the disk fails the record's sync, or the folder's that makes the
// new journal's name durable, the run fails before the entry's first byte.
TEST(RecordSyncFailure, FailsBeforeTheEntry)
{
    for (bool folder_fails : {false, true}) {
        logging_system system(start_of({"", true, !folder_fails, small_limit, {}}));
        system.failing_sync_ = folder_fails ? SIZE_MAX : 0;
        system.folder_syncs_fail_ = folder_fails;
        run_result run = run_on(system, "a.c", entry_a, small_limit);
        EXPECT_FALSE(run.status_zero) << folder_fails;
        EXPECT_EQ(system.now_.files[system.now_.names[collection_name]], earlier_entry) << folder_fails;
    }
}

INSTANTIATE_TEST_SUITE_P(, PowerLoss, ::testing::ValuesIn(scenarios()),
                         [](const testing::TestParamInfo<scenario>& info) { return info.param.name; });

}  // namespace
