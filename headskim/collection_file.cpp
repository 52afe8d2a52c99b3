#include "collection_file.h"

#include "collection_platform.h"
#include "collector.h"
#include "file_system.h"
#include "journal.h"

using namespace collection_platform;

namespace {

// A failed run removes a collection it created, perhaps while another
// waited for its lock; that one then starts again on the file the name
// has.  Each new start needs another run's failure, so this bound is
// never met unless something removes the file over and over.
const int most_starts = 1000;

void say_unopened(diagnostics& found, const char* name)
{
    found.add(diagnostic::failure, "unable to open \"" + shown_name(name) + "\" for output\n");
}

void say_torn(diagnostics& found, const std::string& source, std::uint64_t bytes)
{
    found.add(diagnostic::failure, "unable to take back the partial entry of \"" + shown_name(source) +
                                       "\": " + std::to_string(bytes) + " bytes remain\n");
}

// The journal's bytes up to its first NUL: its record, or what stands in
// its place.  Bytes that cannot begin a record end the reading at once,
// however large the file.
bool read_head(int journal, std::string& text)
{
    char block[journal_block];
    text.clear();
    long n = 0;
    for (std::uint64_t at = 0; (n = read_at(journal, at, block, sizeof block)) > 0;
         at += static_cast<std::uint64_t>(n)) {
        std::size_t kept = 0;
        while (kept < static_cast<std::size_t>(n) && block[kept] != '\0')
            ++kept;
        text.append(block, kept);
        if (kept < static_cast<std::size_t>(n) || !begins_journal_text(text))
            break;
    }
    return n >= 0;
}

}  // namespace

bool collection_file::open(const char* name, const std::string& source, diagnostics& found)
{
    name_ = name;
    journal_name_ = std::string(name) + ".journal";
    // What a failed run that made the collection removes: the file a link
    // named, never the link.
    made_name_ = file_system::written_file(name);
    source_ = source;
    bool opened = false, retry = true;
    for (int start = 0; !opened && retry && start < most_starts; ++start)
        opened = open_locked(retry);
    if (!opened) {
        say_unopened(found, name);
        return false;
    }
    if (!locked_)
        found.add(diagnostic::message,
                  "unable to lock \"" + shown_name(name) + "\": entries of parallel runs may mix\n");
    if (locked_ && !mend(found))
        return abandon();
    if (!file_length(hold_, length_before_)) {
        abandon();
        say_unopened(found, name);
        return false;
    }
    if (!locked_)
        return true;
    // Where no journal can be kept the entry goes on without one, and says
    // so; a full disk fails the entry too, with the entry's own message.
    // A record that may be half written must not stay.
    if (write_record() || journal_ < 0 || remove_file(journal_name_.c_str()))
        return true;
    abandon();
    say_unopened(found, name);
    return false;
}

// One start: open, lock and check that the name still leads to the locked
// file.  retry is set when it no longer does.
bool collection_file::open_locked(bool& retry)
{
    retry = false;
    int fd = open_appending(name_, created_);
    if (fd < 0)
        return false;
    hold_ = duplicate(fd);
    if (hold_ < 0) {
        hold_ = fd;  // kept only to take the file back
        fd = -1;
    }
    locked_ = lock_whole_file(hold_);
    stream_ = fd >= 0 ? stream_on(fd) : nullptr;
    if (!stream_) {
        if (fd >= 0)
            close_descriptor(fd);
        return abandon();
    }
    // The writer buffers already; a stream buffer would keep bytes that a
    // failed run must not write after taking its entry back.
    std::setvbuf(stream_, nullptr, _IONBF, 0);
    if (locked_ && !names(name_, hold_)) {
        release();
        retry = true;
        return false;
    }
    return true;
}

// Where the journal holds a record, its run died midway: the collection
// goes back to where that entry began.
bool collection_file::mend(diagnostics& found)
{
    bool exists = false;
    journal_ = open_journal(journal_name_.c_str(), hold_, journal_created_, exists);
    if (journal_ < 0 && !exists)
        return true;  // nothing there can hold a record, and none can be kept
    std::string text;
    if (journal_ < 0 || !read_head(journal_, text)) {
        say_unopened(found, name_);
        return false;
    }
    if (text.empty())
        return true;
    if (std::optional<journal_record> record = read_journal_text(text)) {
        std::uint64_t length = 0;
        if (!file_length(hold_, length)) {
            say_unopened(found, name_);
            return false;
        }
        // The cut reaches the disk before the record that would redo it goes.
        if (length > record->length && !(cut_to(hold_, record->length) && sync_data(hold_))) {
            say_torn(found, record->source, length - record->length);
            return false;
        }
        found.add(diagnostic::message, "took back an unfinished entry of \"" + shown_name(record->source) + "\"\n");
    }
    // Should a power loss bring this record back, it cuts at the same
    // place again: its clearing needs no sync.
    const std::string zeros(text.size(), '\0');
    if (!write_at(journal_, 0, zeros.data(), zeros.size())) {
        say_unopened(found, name_);
        return false;
    }
    return true;
}

// The record and, for a journal just made, its name reach the disk before
// the entry's first byte.  The record is overwritten in place, so that
// its sync has no new block or name to write.
bool collection_file::write_record()
{
    if (journal_ < 0)
        return false;
    std::string record = journal_text({length_before_, source_});
    clear_.assign(record.size(), '\0');
    // From its first byte on, a signal clears the record again: a record
    // left by a run that never began its entry would be taken for a torn one.
    journaled_ = true;
    journaled_ = write_at(journal_, 0, record.data(), record.size()) && sync_data(journal_) &&
                 (!journal_created_ || sync_new_name(journal_name_.c_str(), journal_));
    return journaled_;
}

// Gives up a collection just opened: one this run created goes again.
bool collection_file::abandon()
{
    length_before_ = 0;
    take_back();
    release();
    return false;
}

bool collection_file::write(const char* bytes, std::size_t n) const
{
    if (std::fwrite(bytes, 1, n, stream_) != n)
        return false;
    start_writeback(hold_, length_before_);
    return true;
}

bool collection_file::finish(diagnostics& found)
{
    bool done = std::fflush(stream_) == 0;
    // A signal from here on would take back an entry that may already be
    // whole: the run ends by its own status instead.
    hold_interrupts();
    done = done && sync_data(hold_);
    // Some file systems report write errors only at the close; the lock
    // is still held through hold_.
    if (std::fclose(stream_) != 0)
        done = false;
    stream_ = nullptr;
    // The clearing is not synced: a power loss right after it may bring the
    // record back, and the next run then takes back this whole entry and
    // says so, but never leaves a torn one.
    if (done && journaled_)
        done = write_at(journal_, 0, clear_.data(), clear_.size());
    kept_ = done;
    // An entry written without the journal's cover is whole, but one cut
    // short that way would have stayed torn.
    if (done && locked_ && !journaled_)
        found.add(diagnostic::message,
                  "unable to write \"" + shown_name(journal_name_) +
                      "\": a run cut short would leave its entry torn\n");
    return done;
}

bool collection_file::take_back() const noexcept
{
    if (hold_ < 0 || kept_)
        return false;
    std::uint64_t length = 0, our_end = 0;
    if (!file_length(hold_, length))
        return false;
    // With appending, the offset is where this run's last write ended.
    if (length != length_before_ &&
        !(locked_ && write_offset(hold_, our_end) && our_end == length && cut_to(hold_, length_before_)))
        return false;
    // Where the cut cannot be synced the record stays, and the next run
    // cuts again.  It goes before the file: a run that creates the file
    // anew must not take it for its own.
    if (journaled_ && sync_data(hold_))
        write_at(journal_, 0, clear_.data(), clear_.size());
    if (locked_ && created_ && length_before_ == 0 && names(made_name_.c_str(), hold_))
        remove_created(made_name_.c_str(), journal_created_ ? journal_name_.c_str() : nullptr);
    return true;
}

void collection_file::say_left_over(diagnostics& found) const
{
    std::uint64_t length = length_before_;
    file_length(hold_, length);
    say_torn(found, source_, length > length_before_ ? length - length_before_ : 0);
}

void collection_file::release()
{
    if (stream_)
        std::fclose(stream_);  // only after a failure: finish() closes it otherwise
    stream_ = nullptr;
    if (hold_ >= 0) {
        if (locked_)
            unlock_whole_file(hold_);
        close_descriptor(hold_);  // wrote nothing; closing it only lets the lock go
    }
    hold_ = -1;
    locked_ = false;
    // Closed after the lock went: only a run that holds it touches the
    // journal, and this one no longer writes there.
    if (journal_ >= 0)
        close_descriptor(journal_);
    journal_ = -1;
    journaled_ = false;
}
