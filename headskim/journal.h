// The rollback journal's record: where the collection ended before an
// entry began, and whose entry it is.  A run writes it, synced, before its
// entry's first byte and removes it once the entry is synced; a journal
// that a later run finds is the mark of a run that died midway.
#ifndef HEADSKIM_JOURNAL_H
#define HEADSKIM_JOURNAL_H

#include <cstdint>
#include <optional>
#include <string>

struct journal_record {
    std::uint64_t length = 0;  // of the collection before the entry
    std::string source;        // the source's name as typed
};

// The length in decimal, a line feed, then the name's bytes to the end.
std::string journal_text(const journal_record& record);
// Nothing when the text is not a whole record: its run died before it
// was synced, so before any byte of its entry.
std::optional<journal_record> read_journal_text(const std::string& text);

#endif
