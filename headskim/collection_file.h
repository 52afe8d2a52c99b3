// The collection as one run holds it: open for appending, locked from
// before the banner until the entry is safely down, and taken back when
// the run fails.  The platform's side is in one unit per concern,
// for POSIX and for Windows: collection_file.cpp over the calls of
// collection_platform.h in collection_file_*.cpp (opening and locking),
// collection_sync_*.cpp (the early writeback, the durable flush and the
// close) and collection_cut_*.cpp (taking back).
#ifndef HEADSKIM_COLLECTION_FILE_H
#define HEADSKIM_COLLECTION_FILE_H

#include <cstdint>
#include <cstdio>

class collection_file {
public:
    collection_file() = default;
    ~collection_file() { release(); }
    collection_file(const collection_file&) = delete;
    collection_file& operator=(const collection_file&) = delete;

    // Opens name (which must outlive the object) for appending, creating it when missing, waits for the
    // exclusive lock and notes the length before the entry.  False when
    // the file cannot be opened.  Where no lock can be had the run goes
    // on without one, and locked() says so.
    bool open(const char* name);
    std::FILE* stream() const { return stream_; }
    bool locked() const { return locked_; }

    // Starts what has been written of the entry on its way to the disk,
    // where the platform can without waiting, so that finish() has less
    // to wait for.
    void start_writeback() const;

    // Hands what the stream holds to the file, syncs it to the disk and
    // closes the stream, all under the lock: every write failure is found
    // while the entry can still be taken back.  False on any failure.
    bool finish();

    // Cuts the file back to its length before the entry, but only while
    // this run holds the lock and the file still ends where this run's
    // writes ended, so that no one else's entry is ever cut; a file that
    // this run created goes.  False when the file is left as it stands.
    // Async-signal-safe: the interrupt handler calls it too.
    bool take_back() const noexcept;

    // Closes all and lets the lock go.
    void release();

private:
    const char* name_ = nullptr;
    std::FILE* stream_ = nullptr;
    int hold_ = -1;  // a descriptor of its own, which keeps the lock past the stream's close
                     // (on Windows a C runtime descriptor over the locked handle)
    bool locked_ = false;
    bool created_ = false;
    std::uint64_t length_before_ = 0;
};

#endif
