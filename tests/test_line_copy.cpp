#include "line_copy.h"

#include "dos_text.h"
#include "memory_file.h"

#include "pseudo_random.h"
#include "stored_text.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <ostream>
#include <vector>

namespace {

// The bytes stored and how many of text were taken.
std::pair<std::string, std::size_t> copy(const std::string& text, const line_copy::stop_test& test)
{
    output_bytes out;
    dos_text::writer writer(out.get());
    std::size_t taken = line_copy::write_lines(writer, text.data(), text.size(), test);
    EXPECT_TRUE(writer.flush());
    return {out.text(), taken};
}

// Every pattern of line feeds in 8 bytes, and runs of them, at each
// offset of 16 bytes, must be stored as the plain reference stores them.
TEST(LineCopy, EveryPatternOfLineFeeds)
{
    std::string text;
    for (int feeds = 0; feeds < 256; ++feeds)
        for (int i = 0; i < 8; ++i)
            text += feeds >> i & 1 ? '\n' : static_cast<char>('a' + i);
    text += std::string(200, '\n') + std::string(3, '\0') + "\n\xff\n";
    for (std::size_t lead = 0; lead < 16; ++lead) {
        std::string cooked = std::string(lead, '-') + text;
        auto [bytes, taken] = copy(cooked, {});
        EXPECT_EQ(taken, cooked.size()) << lead << " bytes ahead";
        EXPECT_EQ(bytes, stored(cooked)) << lead << " bytes ahead";
    }
}

// Texts of line feeds at every density, with bytes that start a stop
// line and bytes that do not after them.  The copy must take
// up to the first line feed followed by one of the starts, and store it.
TEST(LineCopy, StopsAtTheFirstLineBeforeAStart)
{
    const std::string firsts = "#09\x7f\x81\xfe\xff";
    const std::string others = std::string("\0 \t;\"/8:\x7e\x82\xfd", 11);
    pseudo_random next(12345);
    for (int round = 0; round < 3000; ++round) {
        // Some of the first bytes, or none, start a stop line.
        for (std::size_t count = 0; count <= firsts.size(); count += 2) {
            line_copy::stop_test starts;
            for (std::size_t i = 0; i < count; ++i)
                starts.starts[static_cast<unsigned char>(firsts[i])] = true;
            std::uint32_t density = 1 + next(60);
            std::string text;
            std::size_t length = 1 + next(round % 100 == 0 ? 300000 : 400);
            while (text.size() < length) {
                if (next(density) == 0)
                    text += '\n';
                else if (next(40) == 0)
                    text += firsts[next(static_cast<std::uint32_t>(firsts.size()))];
                else
                    text += others[next(static_cast<std::uint32_t>(others.size()))];
            }
            std::size_t expected = text.size();
            for (std::size_t i = 0; i + 1 < text.size(); ++i) {
                if (text[i] == '\n' && starts.starts[static_cast<unsigned char>(text[i + 1])]) {
                    expected = i + 1;
                    break;
                }
            }
            auto [bytes, taken] = copy(text, starts);
            ASSERT_EQ(taken, expected) << "round " << round << ", " << count << " starts";
            ASSERT_EQ(bytes, stored(text.substr(0, taken))) << "round " << round << ", " << count << " starts";
        }
    }
}

// A line whose first byte may stop the copy stops it only where the test
// says so: here a tab line stops it where a 'p' follows the tab.  Such
// lines, stopping and not, at many offsets, and near the end of the
// text, where fewer bytes than the look-ahead stop it undecided.
bool tab_p(const char* line, std::size_t n)
{
    return n >= 2 && line[0] == '\t' && line[1] == 'p';
}

TEST(LineCopy, AsksTheStopTestOfEachLineItMayStopAt)
{
    line_copy::stop_test test;
    test.starts[static_cast<unsigned char>('\t')] = true;
    test.look_ahead = 4;
    test.stops = tab_p;
    for (std::size_t lead = 0; lead < 140; ++lead) {
        std::string passing = std::string(lead, 'a') + "\n\tmov\n;x\n\tint\n\n\t\n\tq";
        std::string text = passing + std::string(lead % 70, 'b') + "\n\tpublic _f\n\tint\n";
        auto [bytes, taken] = copy(text, test);
        std::size_t expected = text.find("\tpublic");
        ASSERT_EQ(taken, expected) << lead << " bytes ahead";
        ASSERT_EQ(bytes, stored(text.substr(0, expected))) << lead << " bytes ahead";
        // At the end: three bytes of a tab line cannot tell, four can.
        for (const char* end : {"\n\tp", "\n\tpub", "\n\tmo", "\n\tmov"}) {
            std::string ending = passing + end;
            std::size_t at_hand = ending.size() - ending.rfind('\t');
            std::size_t stop = at_hand < test.look_ahead || end[2] == 'p' ? ending.size() - at_hand : ending.size();
            EXPECT_EQ(copy(ending, test).first, stored(ending.substr(0, stop))) << lead << " bytes ahead, " << end + 1;
        }
    }
}

// Several blocks of the writer, each handed on once full.
TEST(LineCopy, FillsTheWriterBlockByBlock)
{
    std::string text;
    while (text.size() < 3 * dos_text::writer::block + 1000)
        text += std::string(1 + text.size() % 150, 'a' + static_cast<char>(text.size() % 26)) + "\n";
    recording_sink sink;
    dos_text::writer writer(sink.write(), 0);
    EXPECT_EQ(line_copy::write_lines(writer, text.data(), text.size(), {}), text.size());
    ASSERT_TRUE(writer.flush());
    EXPECT_EQ(sink.text, stored(text));
    EXPECT_EQ(sink.ends.size(), stored(text).size() / dos_text::writer::block + 1);
    for (std::size_t i = 0; i + 1 < sink.ends.size(); ++i)
        EXPECT_GT(sink.ends[i], static_cast<long long>((i + 1) * (dos_text::writer::block - 2 * dos_text::page_block::page)))
            << "block " << i;
}

}  // namespace
