// The SARIF log's content, without the network: what each kind of
// diagnostic becomes, where it is located, and the base of relative names.
// tests/check_sarif.sh validates whole logs against the schema.
#include "sarif.h"

#include "case_names.h"

#include "diagnostics.h"
#include "warnings.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

std::string log_of(const diagnostics& found)
{
    return sarif_log(found, "barforge", "/work/my menus");
}

std::string location(const std::string& artifact, const std::string& region = "")
{
    return "\"locations\":[{\"physicalLocation\":{\"artifactLocation\":" + artifact + region + "}}]";
}

struct sarif_case {
    const char* name;
    diagnostic said;
    std::string result;  // the whole result object the log must hold
};

class SarifResults : public ::testing::TestWithParam<sarif_case> {};

TEST_P(SarifResults, SayLevelRuleAndPlace)
{
    const diagnostic& d = GetParam().said;
    diagnostics found;
    found.add(d.level, d.text, d.file, d.line, d.option, d.column);
    std::string log = log_of(found);
    EXPECT_NE(log.find("\"results\":[\n" + GetParam().result + "\n]"), std::string::npos) << log;
}

const std::string blank = "{\"text\":\"a blank line makes an empty item\"}";

INSTANTIATE_TEST_SUITE_P(Cases, SarifResults, ::testing::Values(
    // A relative name is a relative URI on the base that stands for the
    // working folder.
    sarif_case{"relative_warning",
               {diagnostic::warning, "a blank line makes an empty item", "menus/w.txt", 3, "empty-item"},
               "{\"ruleId\":\"empty-item\",\"level\":\"warning\",\"message\":" + blank + "," +
                   location("{\"uri\":\"menus/w.txt\",\"uriBaseId\":\"SRCROOT\"}", ",\"region\":{\"startLine\":3}") +
                   "}"},
    // The column where it is known, counted as the run says: each
    // character of the line one.
    sarif_case{"warning_column",
               {diagnostic::warning, "a blank line makes an empty item", "menus/w.txt", 3, "empty-item", 5},
               "{\"ruleId\":\"empty-item\",\"level\":\"warning\",\"message\":" + blank + "," +
                   location("{\"uri\":\"menus/w.txt\",\"uriBaseId\":\"SRCROOT\"}",
                            ",\"region\":{\"startLine\":3,\"startColumn\":5}") +
                   "}"},
    sarif_case{"pool_error_column",
               {diagnostic::error, "the string pool's 8192 bytes are full", "w.txt", 410, "", 2},
               "{\"ruleId\":\"error\",\"level\":\"error\",\"message\":{\"text\":\"the string pool's 8192 bytes are "
               "full\"}," +
                   location("{\"uri\":\"w.txt\",\"uriBaseId\":\"SRCROOT\"}",
                            ",\"region\":{\"startLine\":410,\"startColumn\":2}") +
                   "}"},
    sarif_case{"relative_upwards",
               {diagnostic::warning, "a blank line makes an empty item", "../m host/w.txt", 1, "empty-item"},
               "{\"ruleId\":\"empty-item\",\"level\":\"warning\",\"message\":" + blank + "," +
                   location("{\"uri\":\"../m%20host/w.txt\",\"uriBaseId\":\"SRCROOT\"}",
                            ",\"region\":{\"startLine\":1}") +
                   "}"},
    // An absolute name stays an absolute file URI.
    sarif_case{"absolute_error",
               {diagnostic::error, "a blank line makes an empty item", "/src/m\xe9.txt", 2, "empty-item"},
               "{\"ruleId\":\"empty-item\",\"level\":\"error\",\"message\":" + blank + "," +
                   location("{\"uri\":\"file:///src/m%E9.txt\"}", ",\"region\":{\"startLine\":2}") + "}"},
    sarif_case{"drive_name",
               {diagnostic::error, "the string pool's 8192 bytes are full", "C:\\menus\\w.txt", 9, ""},
               "{\"ruleId\":\"error\",\"level\":\"error\",\"message\":{\"text\":\"the string pool's 8192 bytes are "
               "full\"}," +
                   location("{\"uri\":\"file:///C:/menus/w.txt\"}", ",\"region\":{\"startLine\":9}") + "}"},
    // A failure to open or read is located at that file.
    sarif_case{"open_failure",
               {diagnostic::failure, "Couldn't open absent.txt to read, sorry.\n", "absent.txt", 0, ""},
               "{\"ruleId\":\"failure\",\"level\":\"error\",\"message\":{\"text\":\"Couldn't open absent.txt to "
               "read, sorry.\"}," +
                   location("{\"uri\":\"absent.txt\",\"uriBaseId\":\"SRCROOT\"}") + "}"},
    sarif_case{"standard_input",
               {diagnostic::failure, "Too many strings\n", "-", 4, ""},
               "{\"ruleId\":\"failure\",\"level\":\"error\",\"message\":{\"text\":\"Too many strings\"}," +
                   location("{\"description\":{\"text\":\"standard input or standard output (-)\"}}",
                            ",\"region\":{\"startLine\":4}") +
                   "}"}),
    case_name());

TEST(SarifLog, NamesTheWorkingFolderAsTheBase)
{
    diagnostics found;
    std::string log = log_of(found);
    EXPECT_NE(log.find("\"originalUriBaseIds\":{\"SRCROOT\":{\"uri\":\"file:///work/my%20menus/\"}}"),
              std::string::npos)
        << log;
    EXPECT_NE(sarif_log(found, "barview", "/").find("{\"SRCROOT\":{\"uri\":\"file:///\"}}"), std::string::npos);
    EXPECT_NE(sarif_log(found, "barview", "D:\\b\\").find("{\"SRCROOT\":{\"uri\":\"file:///D:/b/\"}}"),
              std::string::npos);
    EXPECT_NE(log.find("\"executionSuccessful\":true"), std::string::npos);
    // Columns count characters, each one code point.
    EXPECT_NE(log.find("\"columnKind\":\"unicodeCodePoints\""), std::string::npos) << log;
}

// A wrong command line names no file: it is a notification of the run,
// which failed, and no result.
TEST(SarifLog, AWrongCommandLineIsANotificationOfAFailedRun)
{
    diagnostics found;
    found.add(diagnostic::failure, "3 file names given, 2 expected");
    found.add(diagnostic::message, "options come before the file names, and '-Werror' stands after them");
    std::string log = log_of(found);
    EXPECT_NE(log.find("\"executionSuccessful\":false,\"toolExecutionNotifications\":[\n"
                       "{\"level\":\"error\",\"message\":{\"text\":\"3 file names given, 2 expected\"}},\n"
                       "{\"level\":\"note\",\"message\":{\"text\":\"options come before the file names, and "
                       "'-Werror' stands after them\"}}\n]"),
              std::string::npos)
        << log;
    EXPECT_NE(log.find("\"results\":[\n\n]"), std::string::npos) << log;
}

// Every warning is a rule, named as its switches name it, and so are the
// rules of results that no warning said.
TEST(SarifLog, HasARuleForEveryWarning)
{
    std::string log = log_of(diagnostics());
    std::vector<std::string> ids;
    for (const warning_entry& e : warning_table)
        ids.push_back(std::string("{\"id\":\"") + e.name + "\",\"shortDescription\":{\"text\":\"" + e.summary + "\"}}");
    for (const char* other : {"error", "failure", "message"})
        ids.push_back(std::string("{\"id\":\"") + other + "\"");
    for (const std::string& id : ids)
        EXPECT_NE(log.find(id), std::string::npos) << id;
}

}  // namespace
