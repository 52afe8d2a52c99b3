#include "run_files.h"

#include "diagnostics.h"
#include "file_system.h"

bool run_files::open(const std::string& outline_name, const std::string& output_name, diagnostics& found)
{
    output_name_ = output_name;
    // The open messages end without a line end, as users' scripts expect.
    outline_ = open_input(outline_name);
    if (!outline_) {
        found.add(diagnostic::failure, "Couldn't open " + outline_name + " to read, sorry.");
        return false;
    }
    if (outline_name != "-" && output_name != "-" &&
        file_system::same_file(outline_name.c_str(), output_name.c_str())) {
        found.add(diagnostic::failure, "Couldn't write " + output_name + " over the outline, sorry.\n");
        return false;
    }
    if (!output_.open(output_name)) {
        found.add(diagnostic::failure, "Couldn't open " + output_name + " to write, sorry.");
        return false;
    }
    return true;
}

bool run_files::commit(bool written, diagnostics& found)
{
    if (written && output_.commit())
        return true;
    output_.discard();
    found.add(diagnostic::failure, "Couldn't write " + output_name_ + ", sorry.\n");
    return false;
}
