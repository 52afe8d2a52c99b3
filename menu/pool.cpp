// The string pool, which holds every text the tables name.
#include "menu.h"

#include <algorithm>
#include <cstring>

char* string_pool::pool_save(const char* s)
{
    std::size_t len = std::strlen(s);
    // The ending NUL counts too, so "fil_pull" needs 9 bytes; a refused text leaves next_ unmoved.
    if (len + 1 > free())
        return nullptr;
    char* copy = next_;
    std::memcpy(copy, s, len + 1);
    next_ += len + 1;
    return copy;
}

bool string_pool::set_aside(std::size_t bytes)
{
    if (bytes > free())
        return false;
    set_aside_ += bytes;
    return true;
}

char* string_pool::pool_save_set_aside(const char* s)
{
    // Gives back at most what is still set aside, so the unsigned count cannot wrap below zero.
    set_aside_ -= std::min(set_aside_, std::strlen(s) + 1);
    return pool_save(s);
}
