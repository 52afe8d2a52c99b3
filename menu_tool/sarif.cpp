/*
 * Builds the log bottom up as plain text: small helpers each return a finished JSON fragment, and
 * sarif_log joins them. A diagnostic takes one of two paths, by whether it names a file: a result
 * with a rule and a location, or a notification with only a level and a message. File names are
 * percent-encoded before they are quoted as JSON, so the fragments join without further escaping.
 * No state is kept between calls.
 */
#include "sarif.h"

#include "diagnostics.h"
#include "file_system.h"
#include "warnings.h"

#include <cctype>
#include <cstdio>

namespace {

// A JSON string of s.  The outline's bytes are no UTF-8, so every byte
// outside printable ASCII is shown as the diagnostics' text shows control
// bytes, as a C octal escape.
std::string json_string(const std::string& s)
{
    std::string out = "\"";
    // The bytes are read unsigned: as a negative char, a byte above 127 would reach the octal
    // format as a huge number.
    for (unsigned char c : s) {
        if (c == '"' || c == '\\') {
            out += '\\';
            out += static_cast<char>(c);
        } else if (c < 32 || c >= 127) {
            char escaped[8];
            // The format writes two backslashes and three digits, so byte 10 becomes \\012 in the
            // log and a JSON reader gets the text \012 back. That is five characters and the
            // terminator, within the eight.
            std::snprintf(escaped, sizeof escaped, "\\\\%03o", c);
            out += escaped;
        } else {
            out += static_cast<char>(c);
        }
    }
    return out + "\"";
}

bool is_drive_path(const std::string& name)
{
    // The third character must be a separator: "C:x" is relative to the drive's current folder and
    // so does not count.
    return name.size() > 2 && std::isalpha(static_cast<unsigned char>(name[0])) && name[1] == ':' &&
           (name[2] == '\\' || name[2] == '/');
}

bool is_absolute(const std::string& name)
{
    return is_drive_path(name) || (!name.empty() && name[0] == '/');
}

// A file name as a URI reference: every byte but the unreserved ones and
// "/" percent-encoded; an absolute name (/dir/x, C:\dir\x) as a file URI.
// Where "\\" separates folders, it is written "/".
std::string uri_of(const std::string& name)
{
    static const char hex[] = "0123456789ABCDEF";
    // Elsewhere a backslash is an ordinary byte of a name and comes out as %5C.
    const bool backslash_separates = file_system::backslash_separates_folders || is_drive_path(name);
    bool drive = is_drive_path(name);
    std::string out = drive ? "file:///" : is_absolute(name) ? "file://" : "";
    for (unsigned char c : name) {
        // A colon stays only in a drive path; in a relative name such as "a:b" it would make "a"
        // read as a URI scheme, so it becomes %3A.
        bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                     c == '-' || c == '.' || c == '_' || c == '~' || c == '/' || (drive && c == ':');
        if (backslash_separates && c == '\\')
            out += '/';
        else if (plain)
            out += static_cast<char>(c);
        else
            out += {'%', hex[c >> 4], hex[c & 15]};
    }
    return out;
}

// Every result names its rule: a warning's own name, else one of these.
const char error_rule[] = "error";
const char failure_rule[] = "failure";
const char message_rule[] = "message";

std::string rule(const char* id, const char* summary)
{
    return std::string("{\"id\":") + json_string(id) + ",\"shortDescription\":{\"text\":" + json_string(summary) +
           "}}";
}

std::string rules()
{
    std::string out;
    // Relies on the warnings being numbered from 0 without gaps. The comma after each is valid
    // because the fixed rules follow.
    for (std::size_t i = 0; i < warning_count; ++i)
        out += rule(warning_name(static_cast<warning>(i)), warning_summary(static_cast<warning>(i))) + ",";
    return out + rule(error_rule, "an error in the outline, or a warning made one") + "," +
           rule(failure_rule, "the tool could not finish its run") + "," + rule(message_rule, "a note of the tool");
}

const char* rule_of(const diagnostic& d)
{
    // The option wins over the level, so an error that carries an option is still filed under it.
    // The pointer reaches into d and lasts no longer than d does.
    if (!d.option.empty())
        return d.option.c_str();
    return d.level == diagnostic::error ? error_rule : d.level == diagnostic::failure ? failure_rule : message_rule;
}

// Where d was found.  "-", standard input or output, has no URI, and is
// described instead.
std::string location(const diagnostic& d)
{
    std::string artifact;
    if (d.file == "-")
        artifact = "{\"description\":{\"text\":\"standard input or standard output (-)\"}}";
    else if (is_absolute(d.file))
        artifact = "{\"uri\":" + json_string(uri_of(d.file)) + "}";
    else
        artifact = "{\"uri\":" + json_string(uri_of(d.file)) + ",\"uriBaseId\":\"" + sarif_base_id + "\"}";
    std::string column = d.column > 0 ? ",\"startColumn\":" + std::to_string(d.column) : "";
    std::string region = d.line > 0 ? ",\"region\":{\"startLine\":" + std::to_string(d.line) + column + "}" : "";
    return "[{\"physicalLocation\":{\"artifactLocation\":" + artifact + region + "}}]";
}

const char* level_of(const diagnostic& d)
{
    return d.level == diagnostic::warning ? "warning" : d.level == diagnostic::message ? "note" : "error";
}

std::string message_of(const diagnostic& d)
{
    std::string text = d.text;
    // Left in, the final line feed would show as \012 at the end of the message.
    if (!text.empty() && text.back() == '\n')
        text.pop_back();
    return "{\"text\":" + json_string(text) + "}";
}

std::string result(const diagnostic& d)
{
    return "{\"ruleId\":" + json_string(rule_of(d)) + ",\"level\":\"" + level_of(d) + "\",\"message\":" +
           message_of(d) + ",\"locations\":" + location(d) + "}";
}

std::string notification(const diagnostic& d)
{
    return std::string("{\"level\":\"") + level_of(d) + "\",\"message\":" + message_of(d) + "}";
}

// The working folder as the file URI of a folder, ending in "/".
std::string base_uris(const std::string& working_folder)
{
    if (working_folder.empty())
        return "";
    std::string uri = uri_of(working_folder);
    if (uri.back() != '/')
        uri += '/';
    // The fragment brings its own leading comma, so that an unknown folder leaves the log valid.
    return ",\n\"originalUriBaseIds\":{\"" + std::string(sarif_base_id) + "\":{\"uri\":" + json_string(uri) + "}}";
}

}  // namespace

std::string sarif_log(const diagnostics& found, const char* tool_name, const std::string& working_folder)
{
    std::string results, notifications;
    for (const diagnostic& d : found.all()) {
        std::string& list = d.file.empty() ? notifications : results;
        list += (list.empty() ? "" : ",\n") + (d.file.empty() ? notification(d) : result(d));
    }
    const char* successful = found.error_count() == 0 ? "true" : "false";
    return "{\"$schema\":\"https://json.schemastore.org/sarif-2.1.0.json\",\"version\":\"2.1.0\",\n"
           "\"runs\":[{\"tool\":{\"driver\":{\"name\":" +
           json_string(tool_name) + ",\"version\":" + json_string(TOOLS_VERSION) + ",\"rules\":[" + rules() +
           "]}},\n\"columnKind\":\"unicodeCodePoints\",\"invocations\":[{\"executionSuccessful\":" + successful +
           ",\"toolExecutionNotifications\":[\n" + notifications + "\n]}]" + base_uris(working_folder) +
           ",\n\"results\":[\n" + results + "\n]}]}\n";
}
