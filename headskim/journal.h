// The rollback journal of one collection: a file beside the file the
// collection's name leads to, named after it with ".journal", holding at
// its start at most one record of the run that holds the lock.
//
// Its invariants, which collection_file.cpp keeps (each step there names
// the one it serves):
//  1. A record reaches the disk before any byte of its entry does: no
//     byte of an entry is ever on the disk without a record that covers it.
//  2. A record names what it covers: the collection's length before the
//     entry, a checksum of the bytes just before that length and the
//     collection's identity.  A record whose collection does not have those
//     bytes at that place is another file's, or the file was replaced or
//     rewritten: it is dropped and cuts nothing.
//  3. A closed record also holds the entry's end and checksum, so that it
//     tells a whole entry from a torn one by itself: a whole entry is
//     kept, whether or not its record was cleared.  Only an open record
//     (an entry too large to hold in memory first) needs its clearing
//     synced before the run says status 0: that clearing is its commit.
//  4. A run cuts only bytes that a record covers and that are not its
//     whole entry: from the recorded length to the end of the file, only
//     when they begin as the record's entry begins (the banner of the
//     source it names, or NUL bytes where a power loss kept a write only
//     in size), and only when the file ends within the entry (closed
//     record) or within or past the entry's head (open record: the end and
//     checksum of the entry's first bytes, which reach the disk before the
//     rest).  Other bytes there are someone else's (a line or a collection
//     appended by hand after a run that died before its first byte), and
//     nothing is cut.  A torn entry that holds its whole banner and bytes
//     appended after it that end within the entry go together: nothing
//     tells where the one ends.  A torn part shorter than the banner,
//     followed by other bytes, stays with them.
//     Where the file runs on past a closed record's entry that is not
//     whole, nothing is cut either: the bytes past it are someone else's,
//     and the torn entry before them stays, with the record's note.
//  5. The cut reaches the disk before the record that asks for it is
//     overwritten: a power loss between the two cuts again at the same
//     place, or finds nothing to cut.
//  6. A record is itself checksummed, and read only as far as a record
//     can reach (journal_most bytes): bytes that are no whole record are
//     dropped and cut nothing.
//  7. Only a run that holds the collection's lock reads a record to act
//     on it or writes the journal, and only a regular file of one link
//     opened without following links: the writes in place never land in
//     another file.  No run writes into a collection of more than one
//     link: a file of more names has a journal beside each, and a run
//     through one would not see the record that a run through another
//     left.  A run that cannot mend a record that asks for a cut (no lock,
//     a journal it cannot write) writes nothing.
//  8. The names of a collection or journal that a run made, and the
//     removal of a journal whose record could not be written, reach the
//     disk (their folder synced) before the entry's first byte; where they
//     cannot, the run fails before it.
//  9. A journal begins with NUL bytes or with a record's length in
//     decimal and its line feed (or as much of them as a power loss kept),
//     and holds a NUL byte within a record's reach, as no text file does.
//     A file at a journal's name that begins otherwise (every entry begins
//     with a line end; a title such as "1994 sources" has a blank after
//     its digits) is neither read as a record nor written, and no
//     collection is opened at a name that ends as a journal's does.
#ifndef HEADSKIM_JOURNAL_H
#define HEADSKIM_JOURNAL_H

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

struct journal_record {
    std::uint64_t length = 0;     // of the collection before the entry
    std::uint64_t tail_sum = 0;   // checksum of the up to tail_span bytes before length
    std::uint64_t identity = 0;   // of the collection's file
    bool closed = false;          // the whole entry is known; else only its head
    std::uint64_t end = 0;        // the collection's length after the entry (or its head)
    std::uint64_t entry_sum = 0;  // checksum of the entry's (or its head's) bytes
    std::string source;           // the source's name as typed, cut to most_source_bytes
};

// Records are padded to whole blocks of this size, so that after the first
// runs the journal's size stays the same and its sync writes data alone.
const std::size_t journal_block = 512;
// How many bytes before the recorded length the tail checksum covers.
const std::size_t tail_span = 4096;
// What a journal's name adds to its collection's.
const char journal_suffix[] = ".journal";
// The longest source name a record keeps; only its messages use it.
const std::size_t most_source_bytes = 4096;
// The most bytes a record can reach.
const std::size_t journal_most = 10 * journal_block;

// 64-bit FNV-1a, continued from sum.
std::uint64_t checksum(const char* bytes, std::size_t n, std::uint64_t sum = 14695981039346656037ull);

// The length in decimal, a line feed, the name's bytes and a NUL; then the
// other numbers and the record's own checksum on one line; then NUL bytes
// to the end of a block.
std::string journal_text(const journal_record& record);

// What the start of a journal holds, or that it is no journal's
// (invariant 9).
struct journal_reading {
    enum kind { empty, record, not_a_record, not_a_journal } found = empty;
    journal_record read;  // for record
};
// text: the journal's first bytes, at most journal_most of them.
journal_reading read_journal_text(const std::string& text);

#endif
