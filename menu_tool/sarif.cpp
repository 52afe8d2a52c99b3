#include "sarif.h"

#include "diagnostics.h"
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
    for (unsigned char c : s) {
        if (c == '"' || c == '\\') {
            out += '\\';
            out += static_cast<char>(c);
        } else if (c < 32 || c >= 127) {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\\\%03o", c);
            out += escaped;
        } else {
            out += static_cast<char>(c);
        }
    }
    return out + "\"";
}

// A file name as a URI reference: every byte but the unreserved ones and
// "/" percent-encoded; an absolute name (/dir/x, C:\dir\x) as a file URI,
// the separators of the second written "/".
std::string uri_of(const std::string& name)
{
    static const char hex[] = "0123456789ABCDEF";
    bool drive = name.size() > 2 && std::isalpha(static_cast<unsigned char>(name[0])) && name[1] == ':' &&
                 (name[2] == '\\' || name[2] == '/');
    std::string out = drive ? "file:///" : name[0] == '/' ? "file://" : "";
    for (unsigned char c : name) {
        bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                     c == '-' || c == '.' || c == '_' || c == '~' || c == '/' || (drive && c == ':');
        if (drive && c == '\\')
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
    for (std::size_t i = 0; i < warning_count; ++i)
        out += rule(warning_name(static_cast<warning>(i)), warning_summary(static_cast<warning>(i))) + ",";
    return out + rule(error_rule, "an error in the outline, or a warning made one") + "," +
           rule(failure_rule, "the tool could not finish its run") + "," + rule(message_rule, "a note of the tool");
}

const char* rule_of(const diagnostic& d)
{
    if (!d.option.empty())
        return d.option.c_str();
    return d.level == diagnostic::error ? error_rule : d.level == diagnostic::failure ? failure_rule : message_rule;
}

std::string location(const diagnostic& d)
{
    if (d.file.empty())
        return "";
    std::string region = d.line > 0 ? ",\"region\":{\"startLine\":" + std::to_string(d.line) + "}" : "";
    return ",\"locations\":[{\"physicalLocation\":{\"artifactLocation\":{\"uri\":" + json_string(uri_of(d.file)) +
           "}" + region + "}}]";
}

std::string result(const diagnostic& d)
{
    std::string text = d.text;
    if (!text.empty() && text.back() == '\n')
        text.pop_back();
    const char* level = d.level == diagnostic::warning ? "warning" : d.level == diagnostic::message ? "note" : "error";
    return "{\"ruleId\":" + json_string(rule_of(d)) + ",\"level\":\"" + level + "\",\"message\":{\"text\":" + json_string(text) + "}" + location(d) +
           "}";
}

}  // namespace

std::string sarif_log(const diagnostics& found, const char* tool_name)
{
    std::string results;
    for (const diagnostic& d : found.all())
        results += (results.empty() ? "" : ",\n") + result(d);
    return "{\"$schema\":\"https://json.schemastore.org/sarif-2.1.0.json\",\"version\":\"2.1.0\",\n"
           "\"runs\":[{\"tool\":{\"driver\":{\"name\":" +
           json_string(tool_name) + ",\"version\":" + json_string(TOOLS_VERSION) + ",\"rules\":[" + rules() +
           "]}},\n\"results\":[\n" + results + "\n]}]}\n";
}
