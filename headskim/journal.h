// The rollback journal's record: where the collection ended before an
// entry began, and whose entry it is.  The journal's file stays beside the
// collection: a run writes its record over the start, synced, before its
// entry's first byte, and clears it once the entry is synced; a record that
// a later run finds is the mark of a run that died midway.
#ifndef HEADSKIM_JOURNAL_H
#define HEADSKIM_JOURNAL_H

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

struct journal_record {
    std::uint64_t length = 0;  // of the collection before the entry
    std::string source;        // the source's name as typed
};

// Records are padded to whole blocks of this size, so that after the first
// runs the journal's size stays the same and its sync writes data alone.
const std::size_t journal_block = 512;

// The length in decimal, a line feed, then the name's bytes, then NUL bytes
// to the end of a block: at least one, which ends the name.
std::string journal_text(const journal_record& record);
// The record in text, which ends at its first NUL byte.  Nothing when that
// is not a whole record: a cleared one, or one whose run died before it was
// synced, so before any byte of its entry.
std::optional<journal_record> read_journal_text(const std::string& text);
// Whether text can begin a record: the decimal length and its line feed,
// all there, in a few bytes.
bool begins_journal_text(const std::string& text);

#endif
