#include "run_files.h"

#include "diagnostics.h"
#include "output_target.h"

namespace {

using output_target::sameness;

// What writing to an output of that name reaches: standard output for
// "-", a descriptor already open, or else the name.
output_target::destination destination_of(const std::string& name)
{
    return {name == "-" ? 1 : output_target::named_descriptor(name.c_str()), name.c_str()};
}

// "the table menu.c", as a message names an output.
std::string called(const std::string& role, const std::string& name)
{
    return role + " " + terminal_safe(name);
}

}  // namespace

bool may_be_one_file(const std::string& a, const std::string& b)
{
    return output_target::same_destination(destination_of(a), destination_of(b)) != sameness::different;
}

bool open_output(output_file& file, const std::string& name, diagnostics& found,
                 output_target::temporary_watch* watch)
{
    if (file.open(name, watch))
        return true;
    found.add(diagnostic::failure, "Couldn't open " + terminal_safe(name) + " to write, sorry.\n", name);
    return false;
}

bool run_files::open(const std::string& outline_name, const std::vector<run_output>& outputs, diagnostics& found,
                     run_watch* watch)
{
    outputs_ = outputs;
    log_at_ = !outputs_.empty() && !outputs_.back().made.write ? outputs_.size() - 1 : outputs_.size();
    console_ = console_for(outputs_.front().name);
    keep_log_ = true;
    bool clean = refuse_clashes(found);
    if (clean) {
        outline_ = open_input(outline_name);
        if (!outline_)
            found.add(diagnostic::failure, "Couldn't open " + terminal_safe(outline_name) + " to read, sorry.\n",
                      outline_name);
        clean = outline_ && refuse_over_outline(outline_name, found);
    }
    auto watch_of = [watch](std::size_t i) { return watch ? &watch->temporaries[i] : nullptr; };
    if (log_at_ < outputs_.size() && keep_log_ && !open_output(files_[log_at_], outputs_[log_at_].name, found, watch_of(log_at_)))
        clean = false;
    for (std::size_t i = 0; clean && i < log_at_; ++i)
        clean = open_output(files_[i], outputs_[i].name, found, watch_of(i));
    return clean;
}

// Each pair in the order of the list, the later said to be written over
// the earlier.
bool run_files::refuse_clashes(diagnostics& found)
{
    for (std::size_t later = 1; later < outputs_.size(); ++later) {
        for (std::size_t earlier = 0; earlier < later; ++earlier) {
            const run_output& a = outputs_[earlier];
            const run_output& b = outputs_[later];
            sameness met = output_target::same_destination(destination_of(a.name), destination_of(b.name));
            if (met == sameness::different)
                continue;
            keep_log_ = false;
            // Where the system would not say, the two may be one.
            if (met == sameness::unknown)
                found.add(diagnostic::failure, "Couldn't open " + terminal_safe(b.name) + " to write, sorry.\n",
                          b.name);
            else
                found.add(diagnostic::failure,
                          "Couldn't write " + called(b.made.role, b.name) + " over " + called(a.made.role, a.name) +
                              ", sorry.\n",
                          b.name);
            return false;
        }
    }
    return true;
}

bool run_files::refuse_over_outline(const std::string& outline_name, diagnostics& found)
{
    for (std::size_t i = 0; i < outputs_.size(); ++i) {
        const run_output& o = outputs_[i];
        sameness over = over_outline(outline_name, o.name);
        if (over == sameness::different)
            continue;
        keep_log_ = false;
        // An output the system would not describe may be the outline: it
        // is not opened.
        if (over == sameness::unknown)
            found.add(diagnostic::failure, "Couldn't open " + terminal_safe(o.name) + " to write, sorry.\n", o.name);
        else
            found.add(diagnostic::failure,
                      "Couldn't write " + called(o.made.role, o.name) + " over " + called("the outline", outline_name) +
                          ", sorry.\n",
                      o.name);
        return false;
    }
    return true;
}

// "-" is whatever file the shell put there, so standard input and output
// are asked what they really are.
sameness run_files::over_outline(const std::string& outline_name, const std::string& output_name) const
{
    if (output_name == "-")
        return output_target::same_regular_file(outline_, stdout);
    if (outline_name == "-")
        return output_target::same_regular_file(outline_, output_name.c_str());
    return output_target::same_file(outline_, output_name.c_str());
}

bool run_files::write(const built_menu& menu, bool if_changed, diagnostics& found)
{
    std::array<bool, most_outputs> written{};
    for (std::size_t i = 0; i < log_at_; ++i)
        written[i] = outputs_[i].made.write(menu, files_[i].stream());
    for (std::size_t k = log_at_; k-- > 0;) {
        if (written[k] && files_[k].commit(if_changed))
            continue;
        for (std::size_t rest = 0; rest <= k; ++rest)
            files_[rest].discard();
        found.add(diagnostic::failure, "Couldn't write " + terminal_safe(outputs_[k].name) + ", sorry.\n",
                  outputs_[k].name);
        return false;
    }
    return true;
}

std::FILE* console_for(const std::string& output_name)
{
    return names_standard_output(output_name) ? stderr : stdout;
}
