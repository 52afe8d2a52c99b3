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

namespace line_copy {
// The way by its name in the test list.
void PrintTo(way how, std::ostream* os)
{
    *os << name_of(how);
}
}  // namespace line_copy

namespace {

using line_copy::way;

// Every way must give what the plain reference gives.  A way this build
// or this processor lacks is skipped, saying so.
class Ways : public ::testing::TestWithParam<way> {
protected:
    void SetUp() override
    {
        if (!line_copy::processor_has(GetParam()))
            GTEST_SKIP() << "this build or processor has no " << line_copy::name_of(GetParam());
    }

    // The bytes stored and how many of text were taken.
    std::pair<std::string, std::size_t> copy(const std::string& text, const line_copy::stop_test& test)
    {
        output_bytes out;
        dos_text::writer writer(out.get());
        std::size_t taken = line_copy::write_lines(writer, text.data(), text.size(), test, GetParam());
        EXPECT_TRUE(writer.flush());
        return {out.text(), taken};
    }
};

// Every pattern of line feeds in 8 bytes, and runs of them, starting at
// each offset of a 16-byte lane: the shuffles widen 8 bytes at a time.
TEST_P(Ways, EveryPatternOfLineFeeds)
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

// Texts of line feeds at every density, with bytes from inside, at the
// edges of and outside the start ranges after them.  The copy must take
// up to the first line feed followed by one of the starts, and store it.
TEST_P(Ways, StopsAtTheFirstLineBeforeAStart)
{
    line_copy::byte_ranges starts;
    starts.ranges[0] = {'#', '#'};
    starts.ranges[1] = {'0', '9'};
    starts.ranges[2] = {0x7f, 0x81};
    starts.ranges[3] = {0xfe, 0xff};
    const std::string others = std::string("\0 \t;\"/8:\x7e\x82\xfd", 11);
    const std::string firsts = "#09\x7f\x81\xfe\xff";
    pseudo_random next(12345);
    for (int round = 0; round < 3000; ++round) {
        for (int count = 0; count <= line_copy::byte_ranges::most; ++count) {
            starts.count = count;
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
                if (text[i] == '\n' && starts.has(static_cast<unsigned char>(text[i + 1]))) {
                    expected = i + 1;
                    break;
                }
            }
            auto [bytes, taken] = copy(text, {starts});
            ASSERT_EQ(taken, expected) << "round " << round << ", " << count << " ranges";
            ASSERT_EQ(bytes, stored(text.substr(0, taken))) << "round " << round << ", " << count << " ranges";
        }
    }
}

// A line whose first byte may stop the copy stops it only where the test
// says so: here a tab line stops it where a 'p' follows the tab.  Such
// lines, stopping and not, at every offset of the 64-byte steps, and near
// the end of the text, where fewer bytes than the look-ahead stop it
// undecided.
bool tab_p(const char* line, std::size_t n)
{
    return n >= 2 && line[0] == '\t' && line[1] == 'p';
}

TEST_P(Ways, AsksTheStopTestOfEachLineItMayStopAt)
{
    line_copy::stop_test test;
    test.starts.ranges[0] = {'\t', '\t'};
    test.starts.count = 1;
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

// Several blocks of the writer, each handed to its sink once full.
TEST_P(Ways, FillsTheWriterBlockByBlock)
{
    std::string text;
    while (text.size() < 3 * dos_text::writer::block + 1000)
        text += std::string(1 + text.size() % 150, 'a' + static_cast<char>(text.size() % 26)) + "\n";
    recording_sink sink;
    dos_text::writer writer(sink, 0);
    EXPECT_EQ(line_copy::write_lines(writer, text.data(), text.size(), {}, GetParam()), text.size());
    ASSERT_TRUE(writer.flush());
    EXPECT_EQ(sink.text, stored(text));
    EXPECT_EQ(sink.ends.size(), stored(text).size() / dos_text::writer::block + 1);
    for (std::size_t i = 0; i + 1 < sink.ends.size(); ++i)
        EXPECT_GT(sink.ends[i], static_cast<long long>((i + 1) * (dos_text::writer::block - 2 * dos_text::page_block::page)))
            << "block " << i;
}

// The way's cleaning of a block, in place as the reader runs it, must keep
// what the portable reader keeps: every pattern of returns in 8 bytes at
// each offset of a 64-byte step, runs of them, returns at every density
// and none at all, and a Ctrl-Z at every offset, before the first return
// or after it.
TEST_P(Ways, CleansABlockAsTheReaderDoes)
{
    const dos_text::block_cleaner clean = line_copy::cleaner_of(GetParam());
    auto check = [&](const std::string& text, const std::string& what) {
        std::string bytes = text;
        bool met_ctrl_z = false;
        std::size_t n = clean(&bytes[0], bytes.size(), met_ctrl_z);
        EXPECT_EQ(bytes.substr(0, n), read_back(text)) << what;
        EXPECT_EQ(met_ctrl_z, text.find(dos_text::ctrl_z) != std::string::npos) << what;
    };
    std::string patterns;
    for (int returns = 0; returns < 256; ++returns)
        for (int i = 0; i < 8; ++i)
            patterns += returns >> i & 1 ? '\r' : static_cast<char>('a' + i);
    patterns += std::string(200, '\r') + "\r\n\n\r" + std::string(3, '\0') + "\xff\r";
    for (std::size_t lead = 0; lead < 200; ++lead)
        check(std::string(lead, '-') + patterns, std::to_string(lead) + " bytes ahead");
    for (std::size_t at = 0; at < 300; ++at) {
        std::string text = std::string(150, '-') + patterns.substr(0, 300);
        text.insert(at, 1, dos_text::ctrl_z);
        check(text, "a Ctrl-Z at " + std::to_string(at));
        check(std::string(at, '-'), std::to_string(at) + " bytes without either");
    }
    pseudo_random next(777);
    for (int round = 0; round < 2000; ++round) {
        std::uint32_t density = 1 + next(300);
        std::string text;
        std::size_t length = next(round % 100 == 0 ? 200000 : 300);
        while (text.size() < length)
            text += next(density) == 0 ? '\r' : static_cast<char>(next(256));
        if (text.find(dos_text::ctrl_z) == std::string::npos && round % 2)
            text.insert(next(static_cast<std::uint32_t>(text.size()) + 1), 1, dos_text::ctrl_z);
        check(text, "round " + std::to_string(round));
    }
}

// A reader that cleans its blocks the way's way keeps what the portable reader
// keeps across its blocks: CR LF lines with a return at each block edge.
TEST_P(Ways, ReadsAsThePortableReader)
{
    std::string text;
    while (text.size() < 3 * dos_text::reader::block + 5000)
        text += std::string(1 + text.size() % 97, 'a' + static_cast<char>(text.size() % 26)) + "\r\n";
    for (std::size_t edge = 1; edge <= 3; ++edge)
        text[edge * dos_text::reader::block - edge] = '\r';
    text += "\r\x1a\r\nafter the end";
    input_bytes in(text);
    dos_text::reader reader(in.get(), dos_text::reader::block, line_copy::cleaner_of(GetParam()));
    std::string read;
    while (reader.ensure(1)) {
        read.append(reader.data(), reader.available());
        reader.consume(reader.available());
    }
    EXPECT_FALSE(reader.failed());
    EXPECT_EQ(read, read_back(text));
}

INSTANTIATE_TEST_SUITE_P(Each, Ways, ::testing::ValuesIn(line_copy::every_way),
                         [](const ::testing::TestParamInfo<way>& info) { return line_copy::name_of(info.param); });

TEST(ChosenWay, IsOneTheProcessorHas)
{
    EXPECT_TRUE(line_copy::processor_has(line_copy::chosen_way())) << line_copy::name_of(line_copy::chosen_way());
    EXPECT_TRUE(line_copy::processor_has(way::scalar));
}

}  // namespace
