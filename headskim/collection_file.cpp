#include "collection_file.h"

#include "arguments.h"
#include "collector.h"
#include "diagnostics.h"

#include <algorithm>
#include <cctype>
#include <cstring>

using collection_platform::journal_state;

namespace {

// A failed run removes a collection it created, perhaps while another
// waited for its lock; that one then starts again on the file the name
// has.  Each new start needs another run's failure, so this bound is
// never met unless something removes the file over and over.
const int most_starts = 1000;

std::string quoted(const std::string& name)
{
    return "\"" + terminal_safe(name) + "\"";
}

// A note, which leaves the status as it is.
void say(diagnostics& found, const std::string& text)
{
    found.add(diagnostic::message, text + "\n");
}

// A failure, which ends the run with its status.
void fail(diagnostics& found, const std::string& text)
{
    found.add(diagnostic::failure, text + "\n");
}

void say_unopened(diagnostics& found, const char* name)
{
    fail(found, "unable to open " + quoted(name) + " for output");
}

void say_torn(diagnostics& found, const std::string& source, std::uint64_t bytes)
{
    fail(found, "unable to take back the partial entry of " + quoted(source) + ": " + std::to_string(bytes) +
                    " bytes remain");
}

// Whether name ends as a journal's does, in any case and with any dots or
// blanks after it: where the file system folds case (Windows, a casefold
// folder) either case reaches the journal, and Windows drops those.
bool named_as_journal(std::string name)
{
    name.erase(name.find_last_not_of(". ") + 1);
    return ends_in_any_case(name, journal_suffix);
}

}  // namespace

bool collection_file::open(const char* name, const std::string& source, diagnostics& found)
{
    name_ = name;
    source_ = source;
    bool opened = false, retry = true;
    for (int start = 0; !opened && retry && start < most_starts; ++start) {
        // Every name that leads to one file shares its journal: found again
        // at each start, since a link may lead elsewhere by then.
        real_name_ = system_.real_file(name);
        journal_name_ = real_name_ + journal_suffix;
        // Another collection's run would take it for its journal (invariant 9).
        if (named_as_journal(real_name_)) {
            fail(found, "unable to use " + quoted(name) + " for output: it is named as a collection's journal");
            return false;
        }
        opened = open_locked(retry);
    }
    if (!opened) {
        say_unopened(found, name);
        return false;
    }
    if (!locked_)
        say(found, "unable to lock " + quoted(name) + ": entries of parallel runs may mix");
    // A file of more than one name has a journal beside each: a run through
    // one name would not see the record that a run through another left,
    // and would append after its torn entry (invariant 7).
    const std::uint64_t links = system_.link_count(hold_);
    if (links > 1) {
        fail(found, "unable to use " + quoted(name) + " for output: it has more than one link; nothing written");
        return abandon();
    }
    // A file whose names the system would not count keeps no record.
    if (!mend(links == 1, found))
        return abandon();
    if (!system_.file_length(hold_, length_before_)) {
        abandon();
        say_unopened(found, name);
        return false;
    }
    record_.length = length_before_;
    record_.identity = system_.identity(hold_);
    record_.source = source;
    std::uint64_t tail = std::min<std::uint64_t>(length_before_, tail_span);
    if (journal_ >= 0 && !sum_of(length_before_ - tail, length_before_, record_.tail_sum)) {
        abandon();
        fail(found, "unable to read " + quoted(name));
        return false;
    }
    return true;
}

// One start: open, lock and check that the name still leads to the locked
// file.  retry is set when it no longer does.
bool collection_file::open_locked(bool& retry)
{
    retry = false;
    hold_ = system_.open_appending(name_, created_);
    if (hold_ < 0)
        return false;
    locked_ = system_.lock_whole_file(hold_);
    if (locked_ && !system_.names(name_, hold_)) {
        release();
        retry = true;
        return false;
    }
    return true;
}

// A record left in the journal is the mark of a run that died: what it
// covers and no more goes (invariants 2 to 7).
bool collection_file::mend(bool one_name, diagnostics& found)
{
    journal_state state = journal_state::missing;
    journal_ = system_.open_journal(journal_name_.c_str(), hold_, locked_ && one_name, journal_created_, state);
    if (state == journal_state::unusable || state == journal_state::missing)
        return true;  // nothing there can hold a record, and none can be kept
    std::string text(journal_most, '\0');
    long n = journal_ < 0 || state == journal_state::unreadable ? -1
                                                                : system_.read_at(journal_, 0, &text[0], text.size());
    const std::string journal = quoted(journal_name_);
    if (n < 0) {
        fail(found, "unable to read " + journal + ": it may hold a record of an unfinished entry; nothing written");
        return false;
    }
    text.resize(static_cast<std::size_t>(n));
    journal_reading reading = read_journal_text(text);
    // Only a run under the lock may write the journal, and only one of one
    // link of a collection of one link (invariant 7) that is a journal at
    // all (invariant 9); any other is only read, and finish() says that the
    // entry went without a record.
    const bool writable =
        locked_ && one_name && state == journal_state::usable && reading.found != journal_reading::not_a_journal;
    if (!writable && journal_ >= 0) {
        system_.close_descriptor(journal_);
        journal_ = -1;
    }
    if (reading.found == journal_reading::empty || reading.found == journal_reading::not_a_journal)
        return true;
    // What cuts nothing is dropped only where the journal is this run's to
    // clear; finish() says when it is not.
    if (reading.found == journal_reading::not_a_record) {
        if (writable)
            say(found, "dropped " + journal + ": it holds no whole record; nothing cut");
    } else {
        const journal_record& record = reading.read;
        std::uint64_t length = 0;
        verdict v = system_.file_length(hold_, length) ? judge(record, length) : verdict::unreadable;
        if (v == verdict::unreadable) {
            fail(found, "unable to read " + quoted(name_) + " to check the record in " + journal + "; nothing written");
            return false;
        }
        if (v == verdict::not_ours && writable)
            say(found, "dropped the record in " + journal + " of " + quoted(record.source) +
                           ": it does not match " + quoted(name_) + "; nothing cut");
        const std::string why = !locked_   ? quoted(name_) + " cannot be locked"
                                : !one_name ? "the links of " + quoted(name_) + " cannot be counted"
                                            : "the journal cannot be written";
        if (v == verdict::cut && !writable) {
            fail(found, "unable to take back the unfinished entry of " + quoted(record.source) + " that " + journal +
                           " records: " + why + "; nothing written");
            return false;
        }
        // A record of a run that died before its first byte still covers the
        // end of the file: an entry appended under it, which this run cannot
        // clear, would be cut by the next run as that torn one (invariant 7).
        if (v == verdict::nothing_to_cut && !writable && length == record.length) {
            fail(found, "unable to clear the record in " + journal + " of " + quoted(record.source) + ": " + why +
                           "; nothing written");
            return false;
        }
        // The cut, or the whole entry that a killed run left unsynced,
        // reaches the disk before the record that covers it goes (invariant 5).
        bool cut = v == verdict::cut && system_.cut_to(hold_, record.length);
        if (v == verdict::cut && !(cut && system_.sync_data(hold_))) {
            say_torn(found, record.source, length - record.length);
            return false;
        }
        if (cut)
            say(found, "took back an unfinished entry of " + quoted(record.source) + ": " +
                           std::to_string(length - record.length) + " bytes cut");
        if (v == verdict::nothing_to_cut && writable && !system_.sync_data(hold_)) {
            fail(found, "unable to write " + quoted(name_));
            return false;
        }
    }
    // Should a power loss bring this record back, it finds the same again,
    // or nothing to cut: its clearing needs no sync.
    const std::string zeros(text.size(), '\0');
    if (writable && !system_.write_at(journal_, 0, zeros.data(), zeros.size())) {
        fail(found, "unable to write " + journal);
        return false;
    }
    return true;
}

// What a record says of the collection as it now stands (invariants 2 to 4).
collection_file::verdict collection_file::judge(const journal_record& record, std::uint64_t length) const
{
    if (length < record.length || record.identity != system_.identity(hold_))
        return verdict::not_ours;
    std::uint64_t tail = std::min<std::uint64_t>(record.length, tail_span), sum = 0;
    if (!sum_of(record.length - tail, record.length, sum))
        return verdict::unreadable;
    if (sum != record.tail_sum)
        return verdict::not_ours;
    if (length == record.length)
        return verdict::nothing_to_cut;
    // What follows is the record's run's only where it begins as that
    // run's entry does, with the banner of the source its record names,
    // byte for byte or with the NUL bytes of a write that a power loss
    // kept only in size (invariant 4).  A record keeps a long name cut
    // short: then only as far as the name.
    const std::string head = stored_banner(record.source, record.source.size() < most_source_bytes);
    std::string first(static_cast<std::size_t>(std::min<std::uint64_t>(length - record.length, head.size())), '\0');
    if (system_.read_at(hold_, record.length, &first[0], first.size()) != static_cast<long>(first.size()))
        return verdict::unreadable;
    for (std::size_t i = 0; i < first.size(); ++i)
        if (first[i] != '\0' && first[i] != head[i])
            return verdict::not_ours;
    // An open record's entry is cut while the file ends within its head,
    // or holds that head, which was synced before the rest.
    if (!record.closed) {
        if (length <= record.end)
            return verdict::cut;
        if (!sum_of(record.length, record.end, sum))
            return verdict::unreadable;
        return sum == record.entry_sum ? verdict::cut : verdict::not_ours;
    }
    if (length >= record.end) {
        if (!sum_of(record.length, record.end, sum))
            return verdict::unreadable;
        if (sum == record.entry_sum)
            return verdict::nothing_to_cut;
        return length > record.end ? verdict::not_ours : verdict::cut;
    }
    return verdict::cut;
}

// The checksum of the collection's bytes from..to, read a block at a time.
bool collection_file::sum_of(std::uint64_t from, std::uint64_t to, std::uint64_t& sum) const
{
    sum = checksum(nullptr, 0);
    char block[8192];
    while (from < to) {
        std::size_t want = static_cast<std::size_t>(std::min<std::uint64_t>(to - from, sizeof block));
        long n = system_.read_at(hold_, from, block, want);
        if (n <= 0)
            return false;
        sum = checksum(block, static_cast<std::size_t>(n), sum);
        from += static_cast<std::uint64_t>(n);
    }
    return true;
}

// This run's record, synced before the entry's first byte (invariant 1),
// with the names it made (invariant 8).  Where no journal can be kept the
// entry goes on without one, and finish() says so; a record that may be
// half written must not stay.
bool collection_file::write_record(bool closed, const char* more, std::size_t n)
{
    // A record only of a collection whose name is on the disk: no power
    // loss leaves one for a file that then is not there (invariant 8).
    if (!sync_names())
        return false;
    if (!locked_ || journal_ < 0)
        return true;
    record_.closed = closed;
    record_.end = length_before_ + held_.size() + n;
    record_.entry_sum = checksum(more, n, checksum(held_.data(), held_.size()));
    std::string text = journal_text(record_);
    clear_.assign(text.size(), '\0');
    // From its first byte on, a failure clears the record again.
    journaled_ = true;
    journaled_ = system_.write_at(journal_, 0, text.data(), text.size()) && system_.sync_data(journal_);
    if (journaled_)
        return true;
    // The journal goes, and its folder is synced before the entry's first
    // byte: no power loss brings the record back over an entry written
    // without it (invariant 8).
    system_.close_descriptor(journal_);
    journal_ = -1;
    journal_failed_ = !(system_.remove_file(journal_name_.c_str()) && system_.sync_folder_of(real_name_.c_str()));
    return !journal_failed_;
}

// A collection or journal that this run made is not on the disk until its
// folder is.
bool collection_file::sync_names()
{
    if ((created_ || journal_created_) && !names_synced_)
        names_synced_ = system_.sync_folder_of(real_name_.c_str());
    return names_synced_ || !(created_ || journal_created_);
}

// Gives up a collection just opened, before any byte of the entry: one
// this run created, still empty, goes again.
bool collection_file::abandon()
{
    std::uint64_t length = 0;
    if (system_.file_length(hold_, length) && length == 0)
        remove_made();
    release();
    return false;
}

// A collection this run made goes again, with the journal it made, while
// the name still leads to it.
void collection_file::remove_made() const noexcept
{
    if (locked_ && created_ && system_.names(real_name_.c_str(), hold_))
        system_.remove_created(real_name_.c_str(), journal_created_ ? journal_name_.c_str() : nullptr);
}

bool collection_file::append(const char* bytes, std::size_t n)
{
    while (n > 0) {
        if (interrupted_ && *interrupted_)
            return false;  // the driver takes the entry back and ends by the signal
        long done = system_.append_some(hold_, bytes, n);
        if (done <= 0)
            return false;
        bytes += done;
        n -= static_cast<std::size_t>(done);
    }
    return true;
}

bool collection_file::write(const char* bytes, std::size_t n)
{
    if (spilled_)
        return append(bytes, n);
    if (held_.size() + n <= whole_entry_limit_) {
        held_.append(bytes, n);
        return true;
    }
    // Too large to hold: an open record covers what follows, and its
    // clearing is the commit (invariant 3).  The head it names is on the
    // disk before the rest (invariant 4).
    spilled_ = true;
    bool written = write_record(false, bytes, n) && append(held_.data(), held_.size()) && append(bytes, n) &&
                   (!journaled_ || system_.sync_data(hold_));
    std::string().swap(held_);
    return written;
}

bool collection_file::finish(diagnostics& found)
{
    bool done = spilled_ || (write_record(true, nullptr, 0) && append(held_.data(), held_.size()));
    std::string().swap(held_);
    // A signal from here on would take back an entry that may already be
    // whole: the run ends by its own status instead.
    system_.hold_interrupts();
    done = done && system_.sync_data(hold_) && sync_names();
    // A closed record tells its whole entry by itself: its clearing needs
    // no sync, nor even success.  An open one's clearing is the commit.
    if (done && journaled_) {
        bool cleared = system_.write_at(journal_, 0, clear_.data(), clear_.size());
        journal_failed_ = !record_.closed && !(cleared && system_.sync_data(journal_));
        done = !journal_failed_;
    }
    kept_ = done;
    // An entry written without the journal's cover is whole, but one cut
    // short that way would have stayed torn.
    if (done && locked_ && !journaled_)
        say(found, "unable to write " + quoted(journal_name_) + ": a run cut short would leave its entry torn");
    return done;
}

bool collection_file::take_back() const noexcept
{
    if (hold_ < 0 || kept_)
        return false;
    std::uint64_t length = 0, our_end = 0;
    if (!system_.file_length(hold_, length))
        return false;
    // With appending, the offset is where this run's last write ended.
    if (length != length_before_ &&
        !(locked_ && system_.write_offset(hold_, our_end) && our_end == length && system_.cut_to(hold_, length_before_)))
        return false;
    // Where the cut cannot be synced the record stays, and the next run
    // cuts again (invariant 5).  It goes before the file: a run that
    // creates the file anew must not take it for its own.
    if (journaled_ && system_.sync_data(hold_))
        system_.write_at(journal_, 0, clear_.data(), clear_.size());
    if (length_before_ == 0)
        remove_made();
    return true;
}

void collection_file::say_left_over(diagnostics& found) const
{
    std::uint64_t length = length_before_;
    system_.file_length(hold_, length);
    say_torn(found, source_, length > length_before_ ? length - length_before_ : 0);
}

void collection_file::release()
{
    if (hold_ >= 0) {
        if (locked_)
            system_.unlock_whole_file(hold_);
        system_.close_descriptor(hold_);  // finish() synced what it wrote; closing lets the lock go
    }
    hold_ = -1;
    locked_ = false;
    // Closed after the lock went: only a run that holds it touches the
    // journal, and this one no longer writes there.
    if (journal_ >= 0)
        system_.close_descriptor(journal_);
    journal_ = -1;
    journaled_ = false;
}
