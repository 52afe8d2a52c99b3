#include "output_file.h"

#include "file_system.h"

bool output_file::open(const std::string& name, file_system::temporary_watch* watch)
{
    watch_ = watch;
    // A descriptor already open is written through, never replaced: what
    // was written to it before stays.
    int held = name == "-" ? file_system::no_descriptor : file_system::named_descriptor(name.c_str());
    // A name that may be a descriptor is not replaced: that could lose what
    // was written to it.
    if (held == file_system::unknown_descriptor)
        return false;
    name_ = name == "-" || held >= 0 ? name : file_system::written_file(name);
    if (name == "-") {
        file_system::set_binary(stdout);
        file_ = stdout;
    } else if (held >= 0) {
        file_ = file_system::write_through(held);
    } else if (file_system::replaceable(name_.c_str())) {
        file_ = file_system::create_temp_beside(name_, temp_name_, watch_);
    } else {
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
        forget_temporary();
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
    forget_temporary();
}

// Only once the temporary file is gone, moved or removed: a signal before
// then still finds its name.
void output_file::forget_temporary()
{
    if (watch_)
        watch_->store(nullptr);
    temp_name_.clear();
}

bool names_standard_output(const std::string& name)
{
    int held = name == "-" ? 1 : file_system::named_descriptor(name.c_str());
    // Where it cannot be told, standard output may be the output.
    return held == 1 || held == file_system::unknown_descriptor;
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
