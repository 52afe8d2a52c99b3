#include "durable_append.h"

#include "file_system.h"

#include <algorithm>
#include <cassert>
#include <cstring>

namespace {

// A failed run removes a file it created, perhaps while another waited
// for its lock; that one then starts again on the file the name has.
// Each new start needs another run's failure, so this bound is never met
// unless something removes the file over and over.
const int most_starts = 1000;
const std::size_t header_length = sizeof journal_header - 1;
// What every kind of journal's first line begins with: all but its digit.
const std::size_t mark_length = header_length - 2;
const std::size_t unit = unit_sums::unit;
const std::size_t hex_width = 16;
const std::size_t compared_block = 1 << 16;
const char hex_digits[] = "0123456789abcdef";
const char no_bytes[unit_sums::unit] = {};  // a unit of NUL bytes

std::string quoted(const std::string& name)
{
    return "\"" + terminal_safe(name) + "\"";
}

void say(diagnostics& found, const std::string& text)
{
    found.add(diagnostic::message, text + "\n");
}

void fail(diagnostics& found, const std::string& text)
{
    found.add(diagnostic::failure, text + "\n");
}

std::uint64_t rotated(std::uint64_t n, int by)
{
    return (n << by) | (n >> (64 - by));
}

void put_hex(std::string& text, std::uint64_t n)
{
    for (int shift = 60; shift >= 0; shift -= 4)
        text += hex_digits[(n >> shift) & 0xf];
    text += ' ';
}

// The number of hex_width digits at text[at] and the blank or line feed
// after it; false on anything else.
bool take_hex(const std::string& text, std::size_t& at, std::uint64_t& n)
{
    if (text.size() < at + hex_width + 1 || (text[at + hex_width] != ' ' && text[at + hex_width] != '\n'))
        return false;
    n = 0;
    for (std::size_t end = at + hex_width; at < end; ++at) {
        const char* digit = std::strchr(hex_digits, text[at]);
        if (!digit || !*digit)
            return false;
        n = n << 4 | static_cast<std::uint64_t>(digit - hex_digits);
    }
    ++at;
    return true;
}

// Whether text begins with a journal's first line, of this kind or an older.
bool begins_as_journal(const std::string& text)
{
    return text.size() >= header_length && text.compare(0, mark_length, journal_header, mark_length) == 0 &&
           text[header_length - 1] == '\n';
}

std::uint64_t sum_of_text(const std::string& text, std::size_t n)
{
    running_sum sum;
    sum.add(text.data(), n);
    return sum.value();
}

}  // namespace

// Four lanes of a multiply and rotate each, so that the processor works on
// them side by side: the checksum costs little beside the write.
void running_sum::mix(const unsigned char* group)
{
    for (int i = 0; i < 4; ++i) {
        std::uint64_t word;
        std::memcpy(&word, group + 8 * i, 8);
        lane_[i] = rotated(lane_[i] + word * 0xC2B2AE3D27D4EB4Full, 31) * 0x9E3779B185EBCA87ull;
    }
}

void running_sum::add(const char* bytes, std::size_t n)
{
    total_ += n;
    auto from = reinterpret_cast<const unsigned char*>(bytes);
    if (pending_n_ > 0) {
        std::size_t take = std::min(n, sizeof pending_ - pending_n_);
        std::memcpy(pending_ + pending_n_, from, take);
        pending_n_ += take;
        from += take;
        n -= take;
        if (pending_n_ < sizeof pending_)
            return;
        mix(pending_);
        pending_n_ = 0;
    }
    for (; n >= sizeof pending_; from += sizeof pending_, n -= sizeof pending_)
        mix(from);
    std::memcpy(pending_, from, n);
    pending_n_ = n;
}

std::uint64_t running_sum::value() const
{
    std::uint64_t sum = total_;
    for (std::uint64_t lane : lane_)
        sum = (sum ^ lane) * 0x100000001B3ull;
    for (std::size_t i = 0; i < pending_n_; ++i)
        sum = (sum ^ pending_[i]) * 0x100000001B3ull;
    return sum ^ (sum >> 29);
}

void unit_sums::add(const char* bytes, std::size_t n)
{
    while (n > 0) {
        std::size_t take = static_cast<std::size_t>(std::min<std::uint64_t>(n, unit - at_ % unit));
        unit_.add(bytes, take);
        open_ = true;
        at_ += take;
        bytes += take;
        n -= take;
        if (at_ % unit == 0)
            end_unit();
    }
}

void unit_sums::finish()
{
    if (open_)
        end_unit();
}

void unit_sums::end_unit()
{
    std::uint64_t sum = unit_.value();
    char bytes[8];
    for (char& byte : bytes) {
        byte = static_cast<char>(sum & 0xff);
        sum >>= 8;
    }
    table_.append(bytes, sizeof bytes);
    whole_table_.add(bytes, sizeof bytes);
    unit_ = running_sum();
    open_ = false;
}

std::string unit_sums::take()
{
    std::string taken;
    taken.swap(table_);
    return taken;
}

std::string journal_text(const journal_record& r)
{
    const std::string label = r.label.substr(0, most_label_bytes);
    std::string text = journal_header;
    for (std::uint64_t n : {r.length, r.tail_sum, r.identity, r.size, r.table_sum, std::uint64_t(label.size())})
        put_hex(text, n);
    text.back() = '\n';
    text += label + "\n";
    put_hex(text, sum_of_text(text, text.size()));
    text.back() = '\n';
    text.resize((text.size() + journal_block - 1) / journal_block * journal_block, '\0');
    return text;
}

journal_reading read_journal_text(const std::string& text)
{
    journal_reading reading;
    // A journal just made, or cleared, whose header a power loss may have
    // left as NUL bytes; an older kind's record is not read.
    const std::size_t first = begins_as_journal(text) ? header_length : 0;
    if (first > 0 ? text.size() == first || text[first] == '\0'
                  : text.find_first_not_of('\0') >= std::min(text.size(), journal_block))
        return reading;
    if (first == 0) {
        reading.found = journal_reading::not_a_journal;
        return reading;
    }
    reading.found = journal_reading::not_a_record;
    if (text.compare(0, header_length, journal_header) != 0)
        return reading;
    journal_record& r = reading.read;
    std::size_t at = first;
    std::uint64_t label_size = 0;
    for (std::uint64_t* n : {&r.length, &r.tail_sum, &r.identity, &r.size, &r.table_sum, &label_size})
        if (!take_hex(text, at, *n))
            return reading;
    if (label_size > most_label_bytes || text.size() < at + label_size + 1 || text[at + label_size] != '\n')
        return reading;
    r.label = text.substr(at, label_size);
    at += label_size + 1;
    const std::size_t summed = at;
    std::uint64_t sum = 0;
    if (take_hex(text, at, sum) && text[at - 1] == '\n' && sum == sum_of_text(text, summed) &&
        r.size <= UINT64_MAX - r.length) {
        reading.found = journal_reading::record;
        reading.table_at = (at + journal_block - 1) / journal_block * journal_block;
    }
    return reading;
}

bool durable_append::open(const char* name, const std::string& label, diagnostics& found)
{
    assert(phase_ == phase::closed);
    name_ = name;
    record_.label = label;
    bool opened = false, retry = true;
    for (int start = 0; !opened && retry && start < most_starts; ++start) {
        // Every name that leads to one file shares its journal: found again
        // at each start, since a link may lead elsewhere by then.
        real_name_ = system_.real_file(name);
        journal_name_ = real_name_ + journal_suffix;
        // Another collection's run would take it for its journal, even
        // while it is still empty (invariant 6): refused before it is made.
        if (file_system::ends_in_any_case(real_name_, journal_suffix)) {
            fail(found, "unable to use " + quoted(name) + " for output: it is named as a collection's journal");
            return false;
        }
        opened = open_locked(retry);
    }
    if (!opened) {
        // A file this run made and could not lock stays: another run may
        // hold it by now.
        fail(found, file_ < 0                      ? "unable to open " + quoted(name) + " for output"
                    : irregular_                   ? "unable to use " + quoted(name) +
                                                         " for output: it is not a regular file; nothing written"
                                                   : "unable to lock " + quoted(name) + "; nothing written");
        release();
        return false;
    }
    // Appended to, a journal would lose its records (invariant 6).
    std::string start(header_length, '\0');
    if (system_.read_at(file_, 0, &start[0], start.size()) == static_cast<long>(start.size()) &&
        begins_as_journal(start)) {
        fail(found, "unable to use " + quoted(name) + " for output: it is a collection's journal");
        return refuse();
    }
    if (!mend(found))
        return refuse();
    record_.identity = system_.identity(file_);
    std::uint64_t& length = record_.length;
    if (!system_.file_length(file_, length) ||
        !tail_sum(length, record_.tail_sum)) {
        fail(found, "unable to read " + quoted(name));
        return refuse();
    }
    table_at_ = journal_text(record_).size();
    sums_ = unit_sums(length);
    phase_ = phase::ready;
    return true;
}

// One start: open, lock and check that the name still leads to the locked
// file.  retry is set when it no longer does.
bool durable_append::open_locked(bool& retry)
{
    retry = false;
    file_ = system_.open_appending(name_.c_str(), made_file_);
    // A FIFO, a pipe or a device has no bytes to sync nor to cut back: an
    // entry written there could never be known to be on the disk.
    // One this run made is.
    irregular_ = file_ >= 0 && !made_file_ && !system_.regular_file(file_);
    if (file_ < 0 || irregular_ || !system_.lock_whole_file(file_))
        return false;
    if (!system_.names(name_.c_str(), file_)) {
        release();
        retry = true;
        return false;
    }
    return true;
}

// A record left in the journal is the mark of a run that died: what it
// covers and no more goes (invariants 2 to 6).
bool durable_append::mend(diagnostics& found)
{
    const std::string journal = quoted(journal_name_);
    journal_ = system_.open_journal(journal_name_.c_str(), file_, made_journal_);
    std::string text(journal_most, '\0');
    long n = journal_ < 0 ? 0 : system_.read_at(journal_, 0, &text[0], text.size());
    text.resize(n < 0 ? 0 : static_cast<std::size_t>(n));
    journal_reading reading = read_journal_text(text);
    if (journal_ < 0 || n < 0 || reading.found == journal_reading::not_a_journal) {
        fail(found, "unable to use " + journal + " as the journal of " + quoted(name_) + "; nothing written");
        return false;
    }
    if (reading.found == journal_reading::empty)
        return true;
    if (reading.found == journal_reading::not_a_record) {
        say(found, "dropped " + journal + ": it holds no whole record; nothing cut");
    } else {
        const journal_record& record = reading.read;
        std::uint64_t length = 0;
        verdict v = system_.file_length(file_, length) ? judge(reading, length) : verdict::unreadable;
        // Nothing is cut once a signal is noted: the record stays, for a
        // run that can say what it cuts.
        if (v == verdict::stopped || (interrupted_ && *interrupted_))
            return false;
        if (v == verdict::unreadable) {
            fail(found, "unable to read " + quoted(name_) + " to check the record in " + journal + "; nothing written");
            return false;
        }
        if (v == verdict::not_ours)
            say(found, "dropped the record in " + journal + " of " + quoted(record.label) + ": it does not match " +
                           quoted(name_) + "; nothing cut");
        // The cut, or the whole entry that a killed run left unsynced,
        // reaches the disk before the record goes (invariant 5).
        if (v == verdict::cut && !(system_.cut_to(file_, record.length) && system_.sync_data(file_))) {
            fail(found, "unable to take back the partial entry of " + quoted(record.label) + ": " +
                            std::to_string(length - record.length) + " bytes remain");
            return false;
        }
        if (v == verdict::nothing_to_cut && !system_.sync_data(file_)) {
            fail(found, "unable to write " + quoted(name_));
            return false;
        }
        if (v == verdict::cut)
            say(found, "took back an unfinished entry of " + quoted(record.label) + ": " +
                           std::to_string(length - record.length) + " bytes cut");
    }
    // Should a power loss bring the record back, it finds the same again,
    // or nothing to cut: its clearing needs no sync.
    table_at_ = reading.found == journal_reading::record ? reading.table_at : journal_most;
    if (!clear_record()) {
        fail(found, "unable to write " + journal);
        return false;
    }
    return true;
}

// What a record says of the file as it now stands (invariants 2 to 4).
durable_append::verdict durable_append::judge(const journal_reading& reading, std::uint64_t length) const
{
    const journal_record& r = reading.read;
    if (length < r.length || r.identity != system_.identity(file_))
        return verdict::not_ours;
    std::uint64_t sum = 0;
    if (!tail_sum(r.length, sum))
        return verdict::unreadable;
    if (sum != r.tail_sum)
        return verdict::not_ours;
    if (length == r.length)
        return verdict::nothing_to_cut;
    // Each unit the file holds, a block at a time: all of them make the
    // record's table where the entry is whole, which needs no table in the
    // journal (the next run's may stand there by now).  Of a torn entry,
    // each is its checksum's in the table, or NUL bytes.
    const std::uint64_t end = r.length + r.size, there = std::min(length, end);
    unit_sums found(r.length);
    bool prefix = true;
    std::string block(compared_block, '\0'), table;
    for (std::uint64_t at = r.length, unit_at = reading.table_at; at < there;) {
        if (interrupted_ && *interrupted_)
            return verdict::stopped;
        const std::uint64_t stop = std::min(there, (at / compared_block + 1) * compared_block);
        const auto n = static_cast<std::size_t>(stop - at);
        if (system_.read_at(file_, at, &block[0], n) != static_cast<long>(n))
            return verdict::unreadable;
        found.add(block.data(), n);
        if (stop == end)
            found.finish();
        const std::string sums = found.take();
        table.assign(sums.size(), '\0');
        system_.read_at(journal_, unit_at, &table[0], table.size());
        // From each unit's start in the block; the last may be cut short.
        for (std::size_t i = 0, from = 0; from < n; ++i) {
            const auto to = static_cast<std::size_t>(std::min<std::uint64_t>(n, ((at + from) / unit + 1) * unit - at));
            const bool matches = 8 * i < sums.size() && sums.compare(8 * i, 8, table, 8 * i, 8) == 0;
            prefix = prefix && (matches || std::memcmp(block.data() + from, no_bytes, to - from) == 0);
            from = to;
        }
        unit_at += sums.size();
        at = stop;
    }
    if (length >= end && found.table_sum() == r.table_sum)
        return verdict::nothing_to_cut;
    return length > end || !prefix ? verdict::not_ours : verdict::cut;
}

// The checksum of the up to tail_span bytes of the file before length;
// false where they cannot all be read.
bool durable_append::tail_sum(std::uint64_t length, std::uint64_t& sum) const
{
    running_sum running;
    std::string block(tail_span, '\0');
    for (std::uint64_t from = length - std::min<std::uint64_t>(length, tail_span); from < length;) {
        long n = system_.read_at(file_, from, &block[0], static_cast<std::size_t>(length - from));
        if (n <= 0)
            return false;
        running.add(block.data(), static_cast<std::size_t>(n));
        from += static_cast<std::uint64_t>(n);
    }
    sum = running.value();
    return true;
}

bool durable_append::add(const char* bytes, std::size_t n)
{
    assert(phase_ == phase::ready || phase_ == phase::building);
    phase_ = phase::building;
    if (interrupted_ && *interrupted_)
        return false;
    sums_.add(bytes, n);
    held_.append(bytes, n);
    // Past the bound, the entry waits in the scratch file, and its table in
    // the journal where it will be synced with its record (invariant 1).
    return (held_.size() <= held_limit_ || spill()) && (sums_.pending() < compared_block || write_table(false));
}

bool durable_append::spill()
{
    if (scratch_ < 0 && (scratch_ = system_.open_scratch(real_name_.c_str())) < 0) {
        failed_file_ = file_system::folder_of(real_name_);
        return false;
    }
    failed_file_ = name_;
    if (!system_.write_at(scratch_, spilled_, held_.data(), held_.size()))
        return false;
    spilled_ += held_.size();
    held_.clear();
    return true;
}

// The table's last part is padded to a whole block: a journal whose
// tables fit one keeps its length, and its sync then writes no more.
bool durable_append::write_table(bool last)
{
    failed_file_ = journal_name_;
    std::string table = sums_.take();
    if (last)
        table.resize(std::max(journal_block, (table.size() + journal_block - 1) / journal_block * journal_block), '\0');
    if (!system_.write_at(journal_, table_at_ + table_written_, table.data(), table.size()))
        return false;
    // Its sync before the entry's first byte then waits less.  Not the
    // last part, whose page the record shares: written now, it would be
    // written again after the record.
    if (!last)
        system_.start_writing(journal_, table_at_ + table_written_, table.size());
    table_written_ += table.size();
    return true;
}

bool durable_append::append(const char* bytes, std::size_t n)
{
    while (n > 0) {
        if (interrupted_ && *interrupted_)
            return false;  // the caller takes the entry back and ends by the signal
        long done = system_.append_some(file_, bytes, n);
        if (done <= 0)
            return false;
        bytes += done;
        n -= static_cast<std::size_t>(done);
    }
    return true;
}

// Each write ends on a unit's bound in the file, so that a write cut
// short leaves whole units (invariant 4).
bool durable_append::append_spilled()
{
    if (!held_.empty() && !spill())
        return false;
    failed_file_ = name_;
    // The held bytes' room, empty now, carries the entry back.
    std::string& block = held_;
    block.resize(std::max<std::size_t>(held_limit_, compared_block));
    for (std::uint64_t at = 0; at < spilled_;) {
        const std::uint64_t place = record_.length + at;
        const auto n = static_cast<std::size_t>(std::min<std::uint64_t>(spilled_ - at, block.size() - place % unit));
        if (system_.read_at(scratch_, at, &block[0], n) != static_cast<long>(n) || !append(block.data(), n))
            return false;
        system_.start_writing(file_, place, n);
        at += n;
    }
    return true;
}

bool durable_append::commit()
{
    assert(phase_ == phase::ready || phase_ == phase::building);
    sums_.finish();
    record_.size = spilled_ + held_.size();
    record_.table_sum = sums_.table_sum();
    const std::string text = journal_text(record_);
    assert(text.size() == table_at_);
    // The table and its record, then the names this run made, before the
    // entry's first byte (invariants 1 and 7).  The record is a write of
    // its own: a disk writes a block whole.
    // No record of a file whose name a power loss may take.
    if (!write_table(true) || ((made_file_ || made_journal_) && !system_.sync_folder_of(real_name_.c_str())) ||
        !system_.write_at(journal_, 0, text.data(), text.size()) || !system_.sync_data(journal_)) {
        failed_file_ = journal_name_;
        clear_record();
        return false;
    }
    phase_ = phase::recorded;
    failed_file_ = name_;
    bool written = spilled_ == 0 ? append(held_.data(), held_.size()) : append_spilled();
    std::string().swap(held_);
    // A signal from here on would take back an entry that may already be
    // whole: the run ends by its own status instead.
    system_.hold_interrupts();
    if (!written || !system_.sync_data(file_))
        return false;
    phase_ = phase::kept;
    // A whole entry is kept by its record too: the clearing, and a long
    // table let go, need no sync (invariant 3).
    clear_record();
    return true;
}

// NUL bytes over the record, the journal's first line kept; a table
// longer than a block goes with it (a record that a power loss brings back
// needs its table only where its cut is not yet synced, and then the
// record is still there).
bool durable_append::clear_record() noexcept
{
    try {
        std::string cleared(journal_header);
        cleared.resize(table_at_, '\0');
        if (!system_.write_at(journal_, 0, cleared.data(), cleared.size()))
            return false;
        std::uint64_t length = 0;
        if (system_.file_length(journal_, length) && length > table_at_ + journal_block)
            system_.cut_to(journal_, table_at_ + journal_block);
        return true;
    } catch (...) {
        return false;
    }
}

bool durable_append::take_back() noexcept
{
    if (phase_ == phase::closed || phase_ == phase::kept)
        return false;
    std::uint64_t length = 0, our_end = 0;
    if (!system_.file_length(file_, length))
        return false;
    if (phase_ == phase::recorded) {
        // With appending, the offset is where this run's last write ended.
        if (length != record_.length && !(system_.write_offset(file_, our_end) && our_end == length &&
                                          system_.cut_to(file_, record_.length)))
            return false;
        // Where the cut cannot be synced the record stays, and the next run
        // cuts again (invariant 5).
        if (!system_.sync_data(file_))
            return true;
    }
    clear_record();
    if (record_.length == 0 && made_file_ && system_.names(real_name_.c_str(), file_))
        system_.remove_created(real_name_.c_str(), made_journal_ ? journal_name_.c_str() : nullptr);
    phase_ = phase::ready;
    return true;
}

void durable_append::say_left_over(diagnostics& found) const
{
    std::uint64_t length = record_.length;
    system_.file_length(file_, length);
    fail(found, "unable to take back the partial entry of " + quoted(record_.label) + ": " +
                    std::to_string(length > record_.length ? length - record_.length : 0) + " bytes remain");
}

// Gives up a file just opened, before any byte of the entry: one this run
// made, still empty, goes again.
bool durable_append::refuse()
{
    std::uint64_t length = 0;
    if (file_ >= 0 && made_file_ && system_.file_length(file_, length) && length == 0 &&
        system_.names(real_name_.c_str(), file_))
        system_.remove_created(real_name_.c_str(), made_journal_ ? journal_name_.c_str() : nullptr);
    release();
    return false;
}

void durable_append::release() noexcept
{
    if (file_ >= 0) {
        system_.unlock_whole_file(file_);
        system_.close_descriptor(file_);
    }
    // Closed after the lock went: only a run that holds it touches the
    // journal, and this one no longer writes there.
    if (journal_ >= 0)
        system_.close_descriptor(journal_);
    if (scratch_ >= 0)
        system_.close_descriptor(scratch_);
    file_ = journal_ = scratch_ = -1;
    if (phase_ != phase::kept)
        phase_ = phase::closed;
}
