/*
 * Sends output to standard output, to a temporary file that commit renames over the target, or
 * straight to the named file. The caller opens, writes, then calls commit or discard. Until
 * commit's rename succeeds, a replaceable target keeps its old contents.
 */
#include "output_file.h"

#include "file_system.h"

bool output_file::open(const std::string& name)
{
    name_ = name == "-" ? name : file_system::written_file(name);
    if (name == "-") {
        file_system::set_binary(stdout);
        file_ = stdout;
    } else if (file_system::replaceable(name_.c_str())) {
        file_ = file_system::create_temp_beside(name_, temp_name_);
    } else {
        // A device, for example, is written in place, so discard cannot undo what reached it.
        file_ = std::fopen(name_.c_str(), "wb");
    }
    return file_ != nullptr;
}

bool output_file::commit()
{
    if (!file_)
        return false;
    bool written = std::fflush(file_) == 0 && !std::ferror(file_);
    if (file_ != stdout && std::fclose(file_) != 0)
        written = false;
    file_ = nullptr;
    if (written && !temp_name_.empty() && file_system::replace_file(temp_name_, name_))
        temp_name_.clear();
    // A name left here means the write or the rename failed; discard then removes that temporary.
    if (!temp_name_.empty())
        written = false;
    discard();
    return written;
}

void output_file::discard()
{
    if (file_ && file_ != stdout)
        std::fclose(file_);
    file_ = nullptr;
    if (!temp_name_.empty())
        std::remove(temp_name_.c_str());
    temp_name_.clear();
}

std::FILE* open_input(const std::string& name)
{
    if (name == "-") {
        file_system::set_binary(stdin);
        return stdin;
    }
    return file_system::open_for_reading(name.c_str());
}

void close_input(std::FILE* file)
{
    if (file && file != stdin)
        std::fclose(file);
}
