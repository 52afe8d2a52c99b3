/*
 * Ties the outline being read to the output being written, so that a run either puts its output in
 * place or discards it. The outline is opened first, because the check that the two are not the
 * same file needs its open stream; the output is opened only after that check. A commit then ends
 * the run, and the caller's own result decides whether it is tried at all. Failures become
 * diagnostics, and the returned bool says whether to go on.
 */
#include "run_files.h"

#include "diagnostics.h"
#include "file_system.h"

bool run_files::open(const std::string& outline_name, const std::string& output_name, diagnostics& found,
                     run_watch* watch)
{
    // Kept before anything can fail: commit names the output from here in its message.
    output_name_ = output_name;
    console_ = console_for(output_name);
    outline_ = open_input(outline_name);
    bool opened = outline_ != nullptr;
    if (!opened)
        found.add(diagnostic::failure, "Couldn't open " + terminal_safe(outline_name) + " to read, sorry.\n",
                  outline_name);
    // With no outline the output is never opened, so one message is added, not two.
    return opened && open_output(outline_name, output_name, found, watch);
}

bool run_files::open_output(const std::string& outline_name, const std::string& output_name, diagnostics& found,
                            run_watch* watch)
{
    file_system::sameness over = overlap(outline_name, output_name);
    if (over == file_system::sameness::same) {
        found.add(diagnostic::failure, "Couldn't write " + terminal_safe(output_name) + " over the outline, sorry.\n",
                  output_name);
        return false;
    }
    // An output the system would not describe may be the outline: it is
    // not opened.
    if (over == file_system::sameness::unknown || !output_.open(output_name, watch ? &watch->temporary : nullptr)) {
        found.add(diagnostic::failure, "Couldn't open " + terminal_safe(output_name) + " to write, sorry.\n", output_name);
        return false;
    }
    return true;
}

// "-" is whatever file the shell put there, so standard input and output
// are asked what they really are.
file_system::sameness run_files::overlap(const std::string& outline_name, const std::string& output_name) const
{
    // Tested first, so that when both names are "-" the two streams are compared and no file
    // called "-" is looked up.
    if (output_name == "-")
        return file_system::same_regular_file(outline_, stdout);
    if (outline_name == "-")
        return file_system::same_regular_file(outline_, output_name.c_str());
    return file_system::same_file(outline_, output_name.c_str());
}

bool run_files::commit(bool written, diagnostics& found)
{
    if (written && output_.commit())
        return true;
    // Reached with written false, when commit was not even tried, as well as after a commit that
    // failed.
    output_.discard();
    found.add(diagnostic::failure, "Couldn't write " + terminal_safe(output_name_) + ", sorry.\n", output_name_);
    return false;
}

std::FILE* console_for(const std::string& output_name)
{
    return names_standard_output(output_name) ? stderr : stdout;
}
