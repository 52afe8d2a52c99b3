// The run's storage: the string pool, the entries and its failures.
#include "barforge.h"

#include <cstring>
#include <new>

char* menu_run::pool_save(const char* s)
{
    std::size_t len = std::strlen(s);
    // The ending NUL counts too: a 10-byte text needs 11 free bytes. A text that doesn't fit
    // leaves pool_next where it was, so a shorter one may still be stored.
    if (len + 1 > pool_free())
        return nullptr;
    char* copy = pool_next;
    std::memcpy(copy, s, len + 1);
    pool_next += len + 1;
    return copy;
}

std::size_t menu_run::pool_free() const
{
    // One byte is held back from what callers may use.
    return pool_size - 1 - pool_used();
}

pull_node* menu_run::new_pull_node()
{
    try {
        return &entries_.emplace_back();
    } catch (const std::bad_alloc&) {
        // Null rather than an exception: read_item reports it and ends the outline there.
        return nullptr;
    }
}

const char* menu_run::save_outside_pool(const std::string& s)
{
    return names_outside_pool_.emplace_back(s).c_str();
}

void menu_run::report_failure(const char* message)
{
    found.add(diagnostic::message, std::string(message) + "\n");
    failed = true;
}

void menu_run::report_pool_full(const char* message, long line)
{
    report_failure(message);
    found.add(diagnostic::error, "the string pool's " + std::to_string(pool_size) + " bytes are full", outline_name,
              line);
}
