/*
 * Under the lock, cuts the collection back to its length before this run's entry, then unlinks a
 * file this run created.
 */
#include "collection_file.h"

#include "file_system.h"

#include <sys/stat.h>
#include <unistd.h>

bool collection_file::take_back() const noexcept
{
    if (hold_ < 0 || !locked_)
        return false;
    struct stat st;
    if (fstat(hold_, &st) != 0)
        return false;
    auto length = static_cast<std::uint64_t>(st.st_size);
    if (length != length_before_) {
        // With O_APPEND the offset is where this run's last write ended.
        off_t our_end = lseek(hold_, 0, SEEK_CUR);
        // Length before 100, our end 140, length now 150: another's bytes follow ours, so nothing
        // is cut.
        if (our_end < 0 || static_cast<std::uint64_t>(our_end) != length ||
            ftruncate(hold_, static_cast<off_t>(length_before_)) != 0)
            return false;
    }
    // The name may lead to another file by now, which must stay.
    if (created_ && length_before_ == 0 && file_system::names_open_file(name_, hold_))
        unlink(name_);
    return true;
}
