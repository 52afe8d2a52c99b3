// The durable append: adds one entry's bytes to the end of a file so that
// the entry is there whole or not at all, whatever kills the run or the
// power.  It knows nothing of what the bytes mean; the caller makes them.
// Written once over the system calls of append_platform.h.
//
// The file's journal is the name of the file its name leads to, plus
// ".journal": a header line, then at most one record, then the record's
// table: the checksum of each unit of its entry.  A unit is the part of
// the entry between two multiples of unit_sums::unit in the file, so that
// what a cut-short append leaves is whole units: a disk writes a sector
// whole, and the system cuts an append short only at a page's bound or
// at the end of one of its writes, which end on such a multiple.
// Its invariants:
//  1. A record and its table reach the disk before any byte of that entry
//     reaches the file.  The record names the file's length before the
//     entry, a checksum of the bytes before that length, the file's
//     identity, the entry's exact length, the checksum of its table, and a
//     label for messages.  The entry is built whole first: in memory up to
//     a bound, past it in a scratch file with no name, which needs no sync.
//  2. A record acts only on its own file: another identity, or other bytes
//     before its length, and it is dropped and cuts nothing.
//  3. A whole entry (each unit's checksum at its place) is kept whether or
//     not its record was cleared: the file's sync is the commit, and the
//     clearing needs no sync.
//  4. A run cuts only what is a prefix of the record's entry: from the
//     recorded length to the end of the file, each unit its checksum's or
//     NUL bytes that a power loss left, and a unit the file ends within,
//     NUL.  Anything else there (lines appended by hand, the entry of a run
//     through another name, a tear within a unit) is kept, and the record
//     is dropped with a note.
//  5. A cut reaches the disk before the record that asks for it is
//     overwritten.
//  6. The file is a regular file (a FIFO or a device keeps nothing to
//     sync or cut) whose real name does not end in ".journal" in any case
//     (another file's run would take it for its journal, even empty).
//     Only a run that holds the file's lock reads a record to act on it or
//     writes the journal, and only a regular file of one link, opened
//     without following links, that begins with the journal's header line
//     (or holds nothing yet).  A run that cannot lock or cannot keep its
//     record so writes nothing: no entry goes without its record.  A file
//     that begins with that line, of this kind or an older one, is a
//     journal, and never appended to.
//  7. The names a run made (the file, the journal) reach the disk before
//     the entry's first byte.
//  8. A run reads at most journal_most bytes of a journal's head, and of
//     its table no more than the file holds of the entry.
#ifndef DURABLE_APPEND_DURABLE_APPEND_H
#define DURABLE_APPEND_DURABLE_APPEND_H

#include "append_platform.h"
#include "diagnostics.h"

#include <csignal>
#include <cstdint>
#include <string>

// A checksum of a stream of bytes, the same however they are split.
class running_sum {
public:
    void add(const char* bytes, std::size_t n);
    std::uint64_t value() const;

private:
    void mix(const unsigned char* group);
    std::uint64_t lane_[4] = {0x9E3779B185EBCA87ull, 0xC2B2AE3D27D4EB4Full, 0x165667B19E3779F9ull, 0x27D4EB2F165667C5ull};
    unsigned char pending_[32] = {};
    std::size_t pending_n_ = 0;
    std::uint64_t total_ = 0;
};

// The checksums of an entry's units, as the journal's table holds them:
// eight bytes each, the lowest first.
class unit_sums {
public:
    static const std::size_t unit = 512;

    // For an entry that begins at length in the file.
    explicit unit_sums(std::uint64_t length) : at_(length) {}
    void add(const char* bytes, std::size_t n);
    // Ends the last unit, where it is not whole.
    void finish();
    // The checksums of the units ended since the last take.
    std::string take();
    std::size_t pending() const { return table_.size(); }
    // Of every checksum taken or pending.
    std::uint64_t table_sum() const { return whole_table_.value(); }

private:
    void end_unit();
    std::uint64_t at_;  // where the next byte goes in the file
    bool open_ = false;
    running_sum unit_;
    std::string table_;
    running_sum whole_table_;
};

struct journal_record {
    std::uint64_t length = 0;     // of the file before the entry
    std::uint64_t tail_sum = 0;   // of the up to tail_span bytes before length
    std::uint64_t identity = 0;   // of the file
    std::uint64_t size = 0;       // of the entry
    std::uint64_t table_sum = 0;  // of the table of the entry's unit sums
    std::string label;            // for messages, cut to most_label_bytes
};

// The journal's first line, which no text file an entry is appended to
// begins with; an older kind's differs in its last digit.
const char journal_header[] = "headskim journal 3\n";
const char journal_suffix[] = ".journal";
const std::size_t journal_block = 512;
const std::size_t tail_span = 4096;
const std::size_t most_label_bytes = 4096;
const std::size_t journal_most = 10 * journal_block;

// The header line and the record, padded with NUL bytes to whole blocks:
// the table follows.
std::string journal_text(const journal_record& record);
// What the start of a journal holds (at most journal_most bytes).
struct journal_reading {
    enum kind { empty, record, not_a_record, not_a_journal } found = empty;
    journal_record read;
    std::size_t table_at = 0;  // where the record's table begins
};
journal_reading read_journal_text(const std::string& text);

class durable_append {
public:
    // An entry up to this size is built in memory; a larger one in a scratch file.
    static const std::size_t held_most = 1 << 20;

    explicit durable_append(append_platform::system& system = append_platform::native(),
                            std::size_t held_limit = held_most)
        : system_(system), held_limit_(held_limit)
    {
    }
    ~durable_append() { release(); }
    durable_append(const durable_append&) = delete;
    durable_append& operator=(const durable_append&) = delete;

    // Opens name for appending, creating it when missing, waits for its
    // lock, and mends what a run that died left.  label names the entry
    // in messages.  False after its message.
    bool open(const char* name, const std::string& label, diagnostics& found);
    // A signal noted there stops the entry's writes.
    void stop_when(const volatile std::sig_atomic_t* interrupted) { interrupted_ = interrupted; }
    std::uint64_t length_before() const { return record_.length; }

    // Takes n more bytes of the entry.  False when they could not be kept.
    bool add(const char* bytes, std::size_t n);
    // Writes the table and the record and syncs them, then appends the
    // entry and syncs it, all under the lock.  From the final sync on no
    // signal ends the run.
    bool commit();
    bool kept() const noexcept { return phase_ == phase::kept; }
    // The file that add() or commit() failed to write (the folder, for the
    // scratch file).
    const std::string& failed_file() const { return failed_file_; }

    // Cuts the file back to its length before the entry, while this run
    // holds the lock and the file still ends where this run's writes
    // ended; a file this run made goes.  False when bytes of the entry stay.
    bool take_back() noexcept;
    void say_left_over(diagnostics& found) const;
    // Closes all and lets the lock go.
    void release() noexcept;

private:
    // ready: open, locked, mended; building: bytes taken; recorded: the
    // record is on the disk and the entry on its way; kept: it is durable.
    enum class phase { closed, ready, building, recorded, kept };
    enum class verdict { nothing_to_cut, cut, not_ours, unreadable, stopped };

    bool open_locked(bool& retry);
    bool mend(diagnostics& found);
    verdict judge(const journal_reading& reading, std::uint64_t length) const;
    bool tail_sum(std::uint64_t length, std::uint64_t& sum) const;
    bool spill();
    bool write_table(bool last);
    bool append(const char* bytes, std::size_t n);
    bool append_spilled();
    bool clear_record() noexcept;
    bool refuse();

    append_platform::system& system_;
    const std::size_t held_limit_;
    phase phase_ = phase::closed;
    std::string name_;  // a copy: the caller's string may go before the commit
    std::string real_name_;
    std::string journal_name_;
    std::string failed_file_;
    int file_ = -1;
    int journal_ = -1;
    int scratch_ = -1;
    bool made_file_ = false;
    bool made_journal_ = false;
    bool irregular_ = false;  // the file opened is no regular file
    journal_record record_;  // this run's
    std::size_t table_at_ = 0;  // where this run's table goes in the journal
    std::string held_;  // the entry while it fits, else what is not yet in the scratch file
    std::uint64_t spilled_ = 0;  // bytes of the entry in the scratch file
    unit_sums sums_{0};
    std::uint64_t table_written_ = 0;  // bytes of the table in the journal
    const volatile std::sig_atomic_t* interrupted_ = nullptr;
};

#endif
