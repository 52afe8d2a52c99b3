// The collection as one run holds it: open for appending, locked from
// before the banner until the entry is safely down, mended first from the
// rollback journal that follows the collection's file (journal.h states
// its invariants), with a record of this run's entry there before the
// entry's first byte reaches the disk, and taken back when the run fails.
// Written once over the system calls of collection_platform.h.
#ifndef HEADSKIM_COLLECTION_FILE_H
#define HEADSKIM_COLLECTION_FILE_H

#include "collection_platform.h"
#include "diagnostics.h"
#include "journal.h"

#include <csignal>
#include <cstdint>
#include <string>

class collection_file {
public:
    // An entry up to this size is held in memory until finish(), so that
    // its record can say where it ends and what it holds.
    static const std::size_t whole_entry_most = 256 * 1024;

    explicit collection_file(collection_platform::system& system = collection_platform::native(),
                             std::size_t whole_entry_limit = whole_entry_most)
        : system_(system), whole_entry_limit_(whole_entry_limit)
    {
    }
    ~collection_file() { release(); }
    collection_file(const collection_file&) = delete;
    collection_file& operator=(const collection_file&) = delete;

    // Opens name (which must outlive the object) for appending, creating it
    // when missing, and waits for the exclusive lock.  Under the lock it
    // first mends what a run that died left (its journal's record).  Where
    // no lock can be had the run goes on without lock and journal, and says
    // so, unless a record asks for a cut.  False after its message when
    // the file cannot be opened or mended.
    bool open(const char* name, const std::string& source, diagnostics& found);
    // A signal noted there stops the entry's writes, so that nothing more
    // of it reaches the file before the driver takes it back.
    void stop_when(const volatile std::sig_atomic_t* interrupted) { interrupted_ = interrupted; }
    // The collection's length before this run's entry.
    std::uint64_t length_before() const { return length_before_; }

    // Takes n more bytes of the entry.  False when they could not be
    // written.
    bool write(const char* bytes, std::size_t n);

    // Writes what is held with its record first, syncs the entry to the
    // disk, all under the lock, and then clears the record.  From the
    // final sync on no signal ends the run.  False on any failure.  A whole
    // entry that had no journal says so.
    bool finish(diagnostics& found);
    // Whether finish() has made the entry whole: then nothing takes it back.
    bool kept() const noexcept { return kept_; }
    // The file that write() or finish() failed to write: the journal where
    // it was its record (or the record's removal), else the collection.
    std::string failed_file() const { return journal_failed_ ? journal_name_ : name_; }

    // Cuts the file back to its length before the entry and clears the
    // record, but only while this run holds the lock and the file still
    // ends where this run's writes ended, so that no one else's entry is
    // ever cut; a file that this run created goes, where the platform can
    // tell that no other run has it open.  False when bytes of the entry
    // stay.
    bool take_back() const noexcept;
    // Says that take_back() failed, with the bytes of the entry left.
    void say_left_over(diagnostics& found) const;

    // Closes all and lets the lock go.
    void release();

private:
    enum class verdict { nothing_to_cut, cut, not_ours, unreadable };

    bool open_locked(bool& retry);
    bool mend(bool one_name, diagnostics& found);
    verdict judge(const journal_record& record, std::uint64_t length) const;
    bool sum_of(std::uint64_t from, std::uint64_t to, std::uint64_t& sum) const;
    // The record of an entry whose first bytes are what is held, then n more.
    bool write_record(bool closed, const char* more, std::size_t n);
    bool sync_names();
    bool append(const char* bytes, std::size_t n);
    bool abandon();
    void remove_made() const noexcept;

    collection_platform::system& system_;
    const std::size_t whole_entry_limit_;
    const char* name_ = nullptr;
    std::string real_name_;  // the file that the name leads to
    std::string journal_name_;
    std::string source_;
    int hold_ = -1;
    int journal_ = -1;  // open from the mending until release(), where it may be written
    journal_record record_;  // this run's
    std::string clear_;  // NUL bytes over this run's record
    std::string held_;  // the entry, until it is written
    bool spilled_ = false;  // the entry outgrew held_ and is written as it comes
    bool locked_ = false;
    bool created_ = false;
    bool journal_created_ = false;
    bool names_synced_ = false;
    bool journaled_ = false;
    bool kept_ = false;
    bool journal_failed_ = false;
    const volatile std::sig_atomic_t* interrupted_ = nullptr;
    std::uint64_t length_before_ = 0;
};

#endif
