// The collection as one run holds it: open for appending, locked from
// before the banner until the entry is safely down, with a record in the
// rollback journal beside it while the entry is written, and taken back
// when the run fails.  Written once over the system calls of
// collection_platform.h.
#ifndef HEADSKIM_COLLECTION_FILE_H
#define HEADSKIM_COLLECTION_FILE_H

#include "diagnostics.h"

#include <atomic>
#include <cstdint>
#include <cstdio>
#include <string>

class collection_file {
public:
    collection_file() = default;
    ~collection_file() { release(); }
    collection_file(const collection_file&) = delete;
    collection_file& operator=(const collection_file&) = delete;

    // Opens name (which must outlive the object) for appending, creating it
    // when missing, and waits for the exclusive lock.  Under the lock it
    // first mends what a run that died left (its journal's record), then
    // notes the length before the entry in a record of its own, for
    // source.  Where no lock can be had the run goes on without lock and
    // journal, and says so.  False after its message when the file cannot
    // be opened or mended.
    bool open(const char* name, const std::string& source, diagnostics& found);
    std::FILE* stream() const { return stream_; }
    // The collection's length before this run's entry.
    std::uint64_t length_before() const { return length_before_; }

    // Appends n bytes of the entry and starts them on their way to the
    // disk, where the platform can without waiting, so that finish() has
    // less to wait for.  False when they were not all written.
    bool write(const char* bytes, std::size_t n) const;

    // Hands what the stream holds to the file, syncs it to the disk and
    // closes the stream, all under the lock, then clears the record:
    // every write failure is found while the entry can still be taken
    // back.  From the final sync on no signal ends the run.  False on any
    // failure.  A whole entry that had no journal says so.
    bool finish(diagnostics& found);
    // Whether finish() has made the entry whole: then nothing takes it back.
    bool kept() const noexcept { return kept_; }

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
    bool open_locked(bool& retry);
    bool mend(diagnostics& found);
    bool write_record();
    bool abandon();

    const char* name_ = nullptr;
    std::string journal_name_;
    std::string made_name_;  // the file that the name leads to
    std::string source_;
    std::FILE* stream_ = nullptr;
    int hold_ = -1;  // a descriptor of its own, which keeps the lock past the stream's close
                     // (on Windows a C runtime descriptor over the locked handle)
    int journal_ = -1;  // open from the mending until release()
    std::string clear_;  // NUL bytes over this run's record
    bool locked_ = false;
    bool journal_created_ = false;
    bool journaled_ = false;
    bool created_ = false;
    std::atomic<bool> kept_{false};
    std::uint64_t length_before_ = 0;
};

#endif
