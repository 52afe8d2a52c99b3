// What a run found: its failures, errors and warnings, as the phases say them.
#include "menu.h"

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
