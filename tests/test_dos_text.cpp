#include "dos_text.h"
#include "file_system.h"
#include "memory_file.h"

#include "case_names.h"
#include "pseudo_random.h"
#include "stored_text.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <cstdint>
#include <vector>

namespace {

std::string read_all(const std::string& input)
{
    input_bytes in(input);
    dos_text::reader reader(in.get());
    std::string out;
    while (std::size_t n = reader.ensure(1)) {
        out.append(reader.data(), n);
        reader.consume(n);
    }
    EXPECT_FALSE(reader.failed());
    return out;
}

std::string write_all(const std::string& text)
{
    output_bytes out;
    dos_text::writer writer(out.get());
    writer.write(text.data(), text.size());
    EXPECT_TRUE(writer.flush());
    return out.text();
}

// Bytes spread over several blocks, with carriage returns and line feeds
// falling on and around the block edges.
std::string across_blocks(const char* line_end)
{
    std::string s;
    while (s.size() < 3 * dos_text::reader::block + 17)
        s += std::string(1 + s.size() % 97, 'a' + static_cast<char>(s.size() % 26)) + line_end;
    return s;
}

std::string without_cr(std::string s)
{
    s.erase(std::remove(s.begin(), s.end(), '\r'), s.end());
    return s;
}

struct text_case {
    const char* name;
    std::string raw;
    std::string cooked;
};

class ReadingDos : public ::testing::TestWithParam<text_case> {};

TEST_P(ReadingDos, DropsCr)
{
    EXPECT_EQ(read_all(GetParam().raw), GetParam().cooked);
}

INSTANTIATE_TEST_SUITE_P(Cases, ReadingDos, ::testing::Values(
    text_case{"empty", "", ""},
    text_case{"crlf_lines", "File\r\n  Open\r\n", "File\n  Open\n"},
    text_case{"bare_lf_unchanged", "a\nb\n", "a\nb\n"},
    text_case{"lone_and_doubled_cr", "a\rb\r\r\nc\r", "ab\nc"},
    text_case{"ctrl_z_ends_input", "ab\ncd\x1a" "ef\n", "ab\ncd"},
    text_case{"ctrl_z_first", "\x1a" "abc", ""},
    text_case{"nul_kept", std::string("a\0b\n", 4), std::string("a\0b\n", 4)},
    text_case{"high_bytes_kept", "\xe9\xff\x80\n", "\xe9\xff\x80\n"},
    text_case{"many_blocks_crlf", across_blocks("\r\n"), without_cr(across_blocks("\r\n"))},
    text_case{"ctrl_z_after_a_block", std::string(dos_text::reader::block + 5, 'x') + "\x1a" "tail",
              std::string(dos_text::reader::block + 5, 'x')},
    text_case{"ctrl_z_before_more_than_a_block", "ab\x1a" + std::string(dos_text::reader::block + 5, 'x'), "ab"}),
    case_name());

// Carriage returns at every density, alone and in runs, at every offset
// of the 16-byte steps, with a Ctrl-Z now and then: what is read must be
// the text up to the Ctrl-Z without them.
TEST(ReadingDos, SqueezesCarriageReturnsAtEveryDensity)
{
    pseudo_random next(777);
    for (int round = 0; round < 400; ++round) {
        std::uint32_t density = 1 + next(70);
        std::string raw;
        std::size_t length = 1 + next(round % 50 == 0 ? 3 * dos_text::reader::block : 3000);
        while (raw.size() < length) {
            if (next(density) == 0)
                raw += std::string(1 + next(3) / 2, '\r');
            else
                raw += static_cast<char>(next(density) == 0 ? '\n' : 'a' + next(26));
        }
        if (round % 3 == 0)
            raw.insert(next(static_cast<std::uint32_t>(raw.size())), 1, dos_text::ctrl_z);
        std::string cooked = read_back(raw);
        ASSERT_EQ(read_all(raw), cooked) << "round " << round;
    }
}

TEST(ReadingDos, LooksAheadAcrossABlockEdge)
{
    std::string input = std::string(dos_text::reader::block - 3, 'x') + "#include\n";
    input_bytes in(input);
    dos_text::reader reader(in.get());
    ASSERT_EQ(reader.ensure(1), dos_text::reader::block);
    reader.consume(dos_text::reader::block - 3);
    ASSERT_GE(reader.ensure(8), 8u);
    EXPECT_EQ(std::string(reader.data(), 9), "#include\n");
}

TEST(ReadingDos, ReportsAReadError)
{
    std::FILE* dir = file_system::open_for_reading(".");
    ASSERT_NE(dir, nullptr);
    dos_text::reader reader(dir);
    EXPECT_EQ(reader.ensure(1), 0u);
    EXPECT_TRUE(reader.failed());
    std::fclose(dir);
}

// Once its stop is set (a signal noted), a reader gives what it holds and
// reads no more: a pipe could keep the next read waiting.
TEST(ReadingDos, ReadsNoMoreOnceStopped)
{
    std::string input(3 * dos_text::small_block, 'x');
    input_bytes in(input);
    volatile std::sig_atomic_t stop = 0;
    dos_text::reader reader(in.get(), dos_text::small_block, &stop);
    ASSERT_EQ(reader.ensure(1), dos_text::small_block);
    reader.consume(dos_text::small_block - 2);
    stop = SIGINT;
    EXPECT_EQ(reader.ensure(8), 2u);
    reader.consume(2);
    EXPECT_EQ(reader.ensure(1), 0u);
    EXPECT_FALSE(reader.failed());
}

class WritingDos : public ::testing::TestWithParam<text_case> {};

TEST_P(WritingDos, StoresEveryLineFeedAsCrLf)
{
    EXPECT_EQ(write_all(GetParam().cooked), GetParam().raw);
}

INSTANTIATE_TEST_SUITE_P(Cases, WritingDos, ::testing::Values(
    text_case{"empty", "", ""},
    text_case{"one_line", "a\r\n", "a\n"},
    text_case{"empty_lines", "\r\n\r\n", "\n\n"},
    text_case{"no_final_line_end", "a\r\nb", "a\nb"},
    text_case{"nul_kept", std::string("a\0\r\n", 4), std::string("a\0\n", 3)},
    text_case{"many_blocks", across_blocks("\r\n"), without_cr(across_blocks("\r\n"))},
    text_case{"one_huge_line", std::string(3 * dos_text::writer::block, 'q') + "\r\n",
              std::string(3 * dos_text::writer::block, 'q') + "\n"}),
    case_name());

// A writer over a sink hands each full block once, and the rest at the
// flush.  Each block but the last ends on a page boundary of the file,
// wherever it stood; a piece larger than the block goes out whole, past
// the block.  Both sizes of block the tools use.
TEST(WritingDos, HandsEachFullBlockToItsSink)
{
    for (std::size_t size : {dos_text::writer::block, dos_text::small_block})
        for (long long at : {0LL, 1LL, 4095LL, 12345LL}) {
            recording_sink sink(at);
            dos_text::writer writer(sink.write(), at, size);
            std::string text;
            while (text.size() < 3 * size + size / 2)
                text += std::string(99, 'x') + "\n";
            writer.write(text.data(), text.size());
            std::string huge(2 * size + 7, 'h');
            writer.put_line(huge.data(), huge.size());
            ASSERT_TRUE(writer.flush());
            EXPECT_EQ(sink.text, stored(text) + huge + "\r\n") << size << ", at " << at;
            ASSERT_GE(sink.ends.size(), 7u) << size << ", at " << at;
            long long before = at;
            // The last three are the bytes that the block kept, the huge
            // piece and what followed it.
            for (std::size_t i = 0; i + 3 < sink.ends.size(); ++i) {
                if (i < 3) {
                    EXPECT_GT(sink.ends[i] - before, static_cast<long long>(size - 2 * dos_text::page_block::page))
                        << size << ", at " << at << ", block " << i;
                }
                EXPECT_LE(sink.ends[i] - before, static_cast<long long>(size)) << size << ", at " << at;
                EXPECT_EQ(sink.ends[i] % dos_text::page_block::page, 0) << size << ", at " << at << ", block " << i;
                before = sink.ends[i];
            }
        }
}

// Line after line put, over several blocks, each block handed on once
// full, and only then.
TEST(WritingDos, PutsLineAfterLineBlockByBlock)
{
    std::string text;
    recording_sink sink;
    dos_text::writer writer(sink.write(), 0);
    while (text.size() < 3 * dos_text::writer::block + 1000) {
        std::string line(1 + text.size() % 150, 'a' + static_cast<char>(text.size() % 26));
        writer.put_line(line.data(), line.size());
        text += line + "\n";
    }
    ASSERT_TRUE(writer.flush());
    EXPECT_EQ(sink.text, stored(text));
    EXPECT_EQ(sink.ends.size(), stored(text).size() / dos_text::writer::block + 1);
    for (std::size_t i = 0; i + 1 < sink.ends.size(); ++i)
        EXPECT_GT(sink.ends[i], static_cast<long long>((i + 1) * (dos_text::writer::block - 2 * dos_text::page_block::page)))
            << "block " << i;
}

// A sink that takes nothing more fails the writer, which then hands it
// nothing more.
TEST(WritingDos, FailsWhenItsSinkFails)
{
    int asked = 0;
    auto refusing = [&asked](const char*, std::size_t) {
        ++asked;
        return false;
    };
    dos_text::writer writer(refusing, 0, dos_text::small_block);
    std::string text(3 * dos_text::small_block, 'y');
    writer.write(text.data(), text.size());
    writer.put("more\n");
    EXPECT_TRUE(writer.failed());
    EXPECT_FALSE(writer.flush());
    EXPECT_EQ(asked, 1);
}

// A reader with the small block reads what the large one reads, its
// blocks no larger than it asked for.
TEST(ReadingDos, ASmallBlockReadsTheSame)
{
    std::string text;
    while (text.size() < 5 * dos_text::small_block + 17)
        text += std::string(1 + text.size() % 97, 'a' + static_cast<char>(text.size() % 26)) + "\r\n";
    for (std::size_t edge = 1; edge <= 4; ++edge)
        text[edge * dos_text::small_block - 1] = '\r';
    text += "\x1a after the end";
    input_bytes in(text);
    dos_text::reader reader(in.get(), dos_text::small_block);
    ASSERT_EQ(reader.ensure(dos_text::small_block), dos_text::small_block);
    std::string read;
    while (reader.ensure(1)) {
        EXPECT_LE(reader.available(), dos_text::small_block);
        read.append(reader.data(), reader.available());
        reader.consume(reader.available());
    }
    EXPECT_EQ(read, read_back(text));
}

TEST(WritingDos, MixedPiecesKeepTheirOrder)
{
    output_bytes out;
    dos_text::writer writer(out.get());
    writer.put("a\n");
    writer.put("bc");
    writer.put_line("d", 1);
    std::string big(dos_text::writer::block + 1, 'z');
    writer.put_line(big.data(), big.size());
    writer.put("e\n\nf");
    ASSERT_TRUE(writer.flush());
    EXPECT_EQ(out.text(), "a\r\nbcd\r\n" + big + "\r\ne\r\n\r\nf");
}

TEST(WritingDos, AFullDeviceIsAFailure)
{
    std::FILE* full = std::fopen("/dev/full", "wb");
    if (!full)
        GTEST_SKIP() << "no /dev/full here (Windows has none); FullDisk.* stands in";
    dos_text::writer writer(full);
    writer.put("a line\n");
    EXPECT_FALSE(writer.flush());
    EXPECT_TRUE(writer.failed());
    std::fclose(full);
}

}  // namespace
