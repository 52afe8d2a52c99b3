// The file helpers of tool_support.h, the same on every platform.
#include "tool_support.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

// Reads and writes whole files as raw bytes, so contents compare equal on every platform; a file
// that cannot be opened reads as an empty string.
std::string read_file(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

void write_file(const std::string& path, const std::string& bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!out)
        throw std::runtime_error("cannot write " + path);
}

bool make_symlink(const std::string& target, const std::string& name)
{
    std::error_code failed;
    // With the error code passed in, a refusal or a name already taken gives false instead of an
    // exception.
    std::filesystem::create_symlink(target, name, failed);
    return !failed;
}

bool in_ci()
{
    const char* ci = std::getenv("CI");
    // CI unset, or set to anything but exactly "true", such as "1", counts as outside CI.
    return ci && std::strcmp(ci, "true") == 0;
}

std::vector<std::string> names_in(const std::string& folder)
{
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    // Directory iteration has no fixed order, so sorting makes the result comparable.
    std::sort(names.begin(), names.end());
    return names;
}
