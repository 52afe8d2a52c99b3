// The run's storage: the string pool, the entries and its failures.
#include "menu.h"

#include <algorithm>
#include <cstring>
#include <new>

char* string_pool::pool_save(const char* s)
{
    std::size_t len = std::strlen(s);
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
    set_aside_ -= std::min(set_aside_, std::strlen(s) + 1);
    return pool_save(s);
}

pull_node* menu_tree::new_entry()
{
    try {
        return &entries_.emplace_back();
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}

void menu_tree::put_root_in_front(pull_node* root)
{
    root->children = head_;
    head_ = root;
}

const std::string& menu_tree::keep_outside_pool(std::string s)
{
    return kept_outside_pool_.emplace_back(std::move(s));
}

void menu_run::fail(const char* message, long line, long column)
{
    found_.add(diagnostic::failure, std::string(message) + "\n", outline_name_, line, {}, column);
}

void menu_run::fail_pool_full(const char* message, long line, long column)
{
    fail(message, line, column);
    // The first refusal is where the outline outgrew the pool; the phases
    // after it only meet the same full pool again.
    if (pool_full_said_)
        return;
    pool_full_said_ = true;
    found_.add(diagnostic::error, "the string pool's " + std::to_string(string_pool::size) + " bytes are full",
               outline_name_, line, {}, column);
}

void menu_run::warn(warning w, std::string text, long line, long column)
{
    warning_policy::treatment t = warnings_.of(w);
    if (t == warning_policy::off)
        return;
    found_.add(t == warning_policy::fail ? diagnostic::error : diagnostic::warning, std::move(text), outline_name_,
               line, warning_name(w), column);
}

void menu_run::error_at(std::string text, long line, long column)
{
    found_.add(diagnostic::error, std::move(text), outline_name_, line, {}, column);
}

void menu_run::give_up_at(std::string text, long line, long column)
{
    error_at(std::move(text), line, column);
    given_up_ = true;
}

bool menu_run::gave_up() const
{
    if (given_up_)
        return true;
    for (const diagnostic& d : found_.all())
        if (d.level == diagnostic::failure)
            return true;
    return false;
}
