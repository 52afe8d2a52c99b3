/*
 * Opens a run's outline and the files written from it, and ends by putting those files in place or
 * discarding them. open comes first, since the checks that keep the output and the header off the
 * outline compare against the stream it sets. Each step that fails adds its message to found and
 * returns false, and the names stored on the way let commit say which file failed.
 */
#include "run_files.h"

#include "diagnostics.h"
#include "output_target.h"

bool run_files::open(const std::string& outline_name, const std::string& output_name, diagnostics& found,
                     run_watch* watch)
{
    output_name_ = output_name;
    // Set before anything is opened, so that console() already gives the right stream when the
    // outline can't be opened.
    console_ = console_for(output_name);
    outline_ = open_input(outline_name);
    bool opened = outline_ != nullptr;
    if (!opened)
        found.add(diagnostic::failure, "Couldn't open " + terminal_safe(outline_name) + " to read, sorry.\n",
                  outline_name);
    return opened && open_output(outline_name, output_name, found, watch);
}

bool run_files::open_output(const std::string& outline_name, const std::string& output_name, diagnostics& found,
                            run_watch* watch)
{
    output_target::sameness over = overlap(outline_name, output_name);
    if (over == output_target::sameness::same) {
        found.add(diagnostic::failure, "Couldn't write " + terminal_safe(output_name) + " over the outline, sorry.\n",
                  output_name);
        return false;
    }
    // An output the system would not describe may be the outline: it is
    // not opened.
    if (over == output_target::sameness::unknown || !output_.open(output_name, watch ? &watch->temporary : nullptr)) {
        found.add(diagnostic::failure, "Couldn't open " + terminal_safe(output_name) + " to write, sorry.\n", output_name);
        return false;
    }
    return true;
}

// "-" is whatever file the shell put there, so standard input and output
// are asked what they really are.
output_target::sameness run_files::overlap(const std::string& outline_name, const std::string& output_name) const
{
    // The output's name is tested first: with "-" for both, the outline's stream is compared with
    // stdout itself, not with a file called "-".
    if (output_name == "-")
        return output_target::same_regular_file(outline_, stdout);
    if (outline_name == "-")
        return output_target::same_regular_file(outline_, output_name.c_str());
    return output_target::same_file(outline_, output_name.c_str());
}

bool run_files::open_header(const std::string& header_name, diagnostics& found, run_watch* watch)
{
    header_name_ = header_name;
    if (output_target::same_file(outline_, header_name.c_str()) == output_target::sameness::same) {
        found.add(diagnostic::failure, "Couldn't write " + terminal_safe(header_name) + " over the outline, sorry.\n", header_name);
        return false;
    }
    if (!header_.open(header_name, watch ? &watch->header_temporary : nullptr)) {
        found.add(diagnostic::failure, "Couldn't open " + terminal_safe(header_name) + " to write, sorry.\n", header_name);
        return false;
    }
    return true;
}

// The header first: a header put in place beside the former tables still
// declares their root, whose name only the prefix decides.
bool run_files::commit(bool written, bool header_written, diagnostics& found)
{
    // Without a header the stream is null and header_written alone decides, so a run that has none
    // must pass true for it.
    bool header_done = header_written && (!header_.stream() || header_.commit());
    if (header_done && written && output_.commit())
        return true;
    header_.discard();
    output_.discard();
    // One message is given even when both files failed, and the header's name wins. With
    // header_written true and written false, the header is put in place first and the message
    // names the output.
    const std::string& failed = header_done ? output_name_ : header_name_;
    found.add(diagnostic::failure, "Couldn't write " + terminal_safe(failed) + ", sorry.\n", failed);
    return false;
}

std::FILE* console_for(const std::string& output_name)
{
    return names_standard_output(output_name) ? stderr : stdout;
}
