/*
 * Checks how findings and command answers turn into a report, a list of text pieces each marked
 * for standard output or standard error, plus an exit status. One fixed set of findings goes
 * through add_diagnostics under four settings of its flags. The pieces are then compared one by
 * one, or joined per stream where only the destination matters.
 */
#include "console_report.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Located and plain entries alternate in runs, so with plain ones on standard output the stream
// changes three times, which makes four pieces out of five entries.
diagnostics mixed()
{
    diagnostics found;
    found.add(diagnostic::warning, "one", "m.txt", 1, "wrap");
    found.add(diagnostic::warning, "two", "m.txt", 2, "wrap");
    found.add(diagnostic::message, "said\n");
    found.add(diagnostic::error, "three", "m\x1b.txt", 3);
    found.add(diagnostic::failure, "failed\n");
    return found;
}

// Joining loses the piece boundaries and the order between the two streams, so tests that care
// about either look at the pieces directly.
std::string joined(const console_report& report, bool to_errors)
{
    std::string text;
    for (const console_report::piece& p : report.pieces)
        if (p.to_errors == to_errors)
            text += p.text;
    return text;
}

// Each run of lines for one stream is one piece, in the order said.
TEST(ConsoleReport, KeepsTheOrderAndJoinsEachRunOfOneStream)
{
    console_report report;
    add_diagnostics(report, mixed(), false);
    ASSERT_EQ(report.pieces.size(), 4u);
    EXPECT_EQ(report.pieces[0].text, "m.txt:1: warning: one [-Wwrap]\nm.txt:2: warning: two [-Wwrap]\n");
    EXPECT_EQ(report.pieces[1].text, "said\n");
    EXPECT_FALSE(report.pieces[1].to_errors);
    EXPECT_EQ(report.pieces[2].text, "m\\033.txt:3: error: three\n");
    EXPECT_EQ(report.pieces[3].text, "failed\n");

    // With plain lines sent to standard error too, the stream never changes and all five entries
    // share one piece.
    console_report to_errors;
    add_diagnostics(to_errors, mixed(), true);
    ASSERT_EQ(to_errors.pieces.size(), 1u);
    EXPECT_EQ(to_errors.pieces[0].text, "m.txt:1: warning: one [-Wwrap]\nm.txt:2: warning: two [-Wwrap]\nsaid\n"
                                        "m\\033.txt:3: error: three\nfailed\n");
}

// A log that takes standard error takes the located lines, and the tool's
// own lines that would go there; those for standard output stay.
TEST(ConsoleReport, LeavesStandardErrorToALogThatTakesIt)
{
    console_report report;
    add_diagnostics(report, mixed(), false, true);
    EXPECT_EQ(joined(report, true), "");
    EXPECT_EQ(joined(report, false), "said\nfailed\n");

    // Here both kinds are bound for standard error, so not even an empty piece may remain.
    console_report none;
    add_diagnostics(none, mixed(), true, true);
    EXPECT_TRUE(none.pieces.empty());
}

TEST(ConsoleReport, AnswersTheComplaintAndThenTheText)
{
    command_answer refused{complaint_line("tool", "unknown option '-\x1b'"), "usage\n", EXIT_FAILURE};
    EXPECT_EQ(refused.complaint, "tool: unknown option '-\\033'\n");
    console_report report = answer_report(refused);
    EXPECT_EQ(joined(report, true), refused.complaint);
    EXPECT_EQ(joined(report, false), "usage\n");
    EXPECT_EQ(report.status, EXIT_FAILURE);
    EXPECT_EQ(joined(answer_report(refused, false), true), "");
    EXPECT_EQ(version_text("tool"), std::string("tool ") + TOOLS_VERSION + "\n");
}

}  // namespace
