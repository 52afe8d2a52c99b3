#include "output_file.h"

#include "file_system.h"
#include "output_target.h"

#include <cstring>

bool output_file::open(const std::string& name, output_target::temporary_watch* watch)
{
    watch_ = watch;
    // A descriptor already open is written through, never replaced: what
    // was written to it before stays.
    int held = name == "-" ? output_target::no_descriptor : output_target::named_descriptor(name.c_str());
    // A name that may be a descriptor is not replaced: that could lose what
    // was written to it.
    if (held == output_target::unknown_descriptor)
        return false;
    name_ = name == "-" || held >= 0 ? name : file_system::written_file(name);
    if (name == "-") {
        output_target::set_binary(stdout);
        file_ = stdout;
    } else if (held >= 0) {
        file_ = output_target::write_through(held);
    } else if (output_target::replaceable(name_.c_str())) {
        file_ = output_target::create_temp_beside(name_, temp_name_, watch_);
    } else {
        file_ = std::fopen(name_.c_str(), "wb");
    }
    return file_ != nullptr;
}

namespace {

// Whether the files a and b hold the same bytes; false when either cannot
// be read.
bool same_bytes(const std::string& a, const std::string& b)
{
    std::FILE* fa = std::fopen(a.c_str(), "rb");
    std::FILE* fb = fa ? std::fopen(b.c_str(), "rb") : nullptr;
    bool same = fb != nullptr;
    char block_a[16384], block_b[sizeof block_a];
    while (same) {
        std::size_t na = std::fread(block_a, 1, sizeof block_a, fa);
        std::size_t nb = std::fread(block_b, 1, sizeof block_b, fb);
        same = na == nb && std::memcmp(block_a, block_b, na) == 0 && !std::ferror(fa) && !std::ferror(fb);
        if (na < sizeof block_a)
            break;
    }
    if (fb)
        std::fclose(fb);
    if (fa)
        std::fclose(fa);
    return same;
}

}  // namespace

bool output_file::commit(bool if_changed)
{
    if (!file_)
        return false;
    bool written = std::fflush(file_) == 0 && !std::ferror(file_);
    if (file_ != stdout && std::fclose(file_) != 0)
        written = false;
    file_ = nullptr;
    if (written && !temp_name_.empty() && if_changed && same_bytes(temp_name_, name_)) {
        std::remove(temp_name_.c_str());
        forget_temporary();
    }
    if (written && !temp_name_.empty() && output_target::replace_file(temp_name_, name_))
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
    int held = name == "-" ? 1 : output_target::named_descriptor(name.c_str());
    // Where it cannot be told, standard output may be the output.
    return held == 1 || held == output_target::unknown_descriptor;
}

std::FILE* open_input(const std::string& name)
{
    if (name == "-") {
        output_target::set_binary(stdin);
        return stdin;
    }
    return file_system::open_for_reading(name.c_str());
}

void close_input(std::FILE* file)
{
    if (file && file != stdin)
        std::fclose(file);
}
