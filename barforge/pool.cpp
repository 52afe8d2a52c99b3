// The menu tree's storage: the string pool, the entries and the run's
// failure flag.
#include "barforge.h"

#include <cstring>
#include <deque>
#include <new>
#include <string>

pull_node* menu_root = nullptr;
char string_pool[pool_size];
char* pool_next = string_pool;

namespace {
bool failure_reported = false;
// Entries and repaired names live until the run is reset; deques keep
// their addresses stable as they grow.
std::deque<pull_node> entries;
std::deque<std::string> names_outside_pool;
}

char* pool_save(const char* s)
{
    std::size_t len = std::strlen(s);
    if (len + 1 > pool_free())
        return nullptr;
    char* copy = pool_next;
    std::memcpy(copy, s, len + 1);
    pool_next += len + 1;
    return copy;
}

std::size_t pool_free()
{
    return pool_size - 1 - static_cast<std::size_t>(pool_next - string_pool);
}

pull_node* new_pull_node()
{
    try {
        return &entries.emplace_back();
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}

const char* save_outside_pool(const std::string& s)
{
    return names_outside_pool.emplace_back(s).c_str();
}

void report_failure(const char* message)
{
    std::printf("%s\n", message);
    failure_reported = true;
}

bool run_failed()
{
    return failure_reported;
}

void reset_run()
{
    menu_root = nullptr;
    pool_next = string_pool;
    std::memset(string_pool, 0, sizeof string_pool);
    failure_reported = false;
    entries.clear();
    names_outside_pool.clear();
}
