#include "block_pipe.h"

#include "stored_text.h"

#include <gtest/gtest.h>

#include <atomic>
#include <csignal>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#if !defined(_WIN32)
#include <pthread.h>
#endif

namespace {

// Lines enough for several blocks of the small size.
std::string lines_of(std::size_t blocks)
{
    std::string text;
    while (text.size() < blocks * dos_text::small_block + 333)
        text += std::string(1 + text.size() % 77, 'a' + static_cast<char>(text.size() % 26)) + "\n";
    return text;
}

dos_text::block_maker writing(const std::string& text)
{
    return [&text](dos_text::block_sink& sink) {
        dos_text::writer out(sink, 0, dos_text::small_block);
        out.write(text.data(), text.size());
        out.flush();
    };
}

}  // namespace

// Every block the maker hands over is written, in order, on the calling
// thread; a large job is made on a thread of its own, a small one here.
TEST(BlockPipe, WritesEveryBlockInOrderOnTheCallingThread)
{
    const std::string text = lines_of(7);
    for (bool large : {true, false}) {
        std::string written;
        std::vector<std::thread::id> writers;
        std::thread::id maker;
        auto make = [&](dos_text::block_sink& sink) {
            maker = std::this_thread::get_id();
            writing(text)(sink);
        };
        auto write = [&](const char* block, std::size_t n) {
            written.append(block, n);
            writers.push_back(std::this_thread::get_id());
            return true;
        };
        EXPECT_TRUE(dos_text::write_beside(dos_text::small_block, large, make, write));
        EXPECT_EQ(written, stored(text)) << large;
        EXPECT_GE(writers.size(), 7u) << large;
        for (std::thread::id id : writers)
            EXPECT_EQ(id, std::this_thread::get_id()) << large;
        EXPECT_EQ(maker != std::this_thread::get_id(), large);
    }
}

// After a failed write nothing more is written, the maker's writer fails
// at its next hand-over, and the maker is done before the call returns.
TEST(BlockPipe, AFailedWriteStopsTheMaker)
{
    const std::string text = lines_of(9);
    for (bool large : {true, false})
        for (int failing : {1, 2, 5}) {
            int writes = 0;
            std::atomic<bool> maker_failed{false}, maker_done{false};
            auto make = [&](dos_text::block_sink& sink) {
                dos_text::writer out(sink, 0, dos_text::small_block);
                out.write(text.data(), text.size());
                maker_failed = !out.flush();
                maker_done = true;
            };
            auto write = [&](const char*, std::size_t) { return ++writes < failing; };
            EXPECT_FALSE(dos_text::write_beside(dos_text::small_block, large, make, write)) << failing;
            EXPECT_EQ(writes, failing) << large;
            EXPECT_TRUE(maker_done) << failing << large;
            EXPECT_TRUE(maker_failed) << failing << large;
        }
}

// What the maker throws comes out of the call, once the blocks it made
// before are written.
TEST(BlockPipe, PassesOnWhatTheMakerThrows)
{
    std::string written;
    auto make = [&](dos_text::block_sink& sink) {
        dos_text::writer out(sink, 0, dos_text::small_block);
        out.put("first\n");
        out.flush();
        throw std::runtime_error("made no more");
    };
    auto write = [&](const char* block, std::size_t n) {
        written.append(block, n);
        return true;
    };
    EXPECT_THROW(dos_text::write_beside(dos_text::small_block, true, make, write), std::runtime_error);
    EXPECT_EQ(written, "first\r\n");
}

#if !defined(_WIN32)
// The maker takes no signal, so that a handler never runs beside a write;
// the calling thread's own mask is as it was.
TEST(BlockPipe, TheMakerTakesNoSignal)
{
    sigset_t before, maker_mask, after;
    pthread_sigmask(SIG_SETMASK, nullptr, &before);
    auto make = [&](dos_text::block_sink&) { pthread_sigmask(SIG_SETMASK, nullptr, &maker_mask); };
    auto write = [](const char*, std::size_t) { return true; };
    EXPECT_TRUE(dos_text::write_beside(dos_text::small_block, true, make, write));
    pthread_sigmask(SIG_SETMASK, nullptr, &after);
    for (int signal_number : {SIGINT, SIGTERM, SIGHUP, SIGXFSZ, SIGPIPE, SIGUSR1, SIGRTMIN}) {
        EXPECT_TRUE(sigismember(&maker_mask, signal_number)) << signal_number;
        EXPECT_EQ(sigismember(&after, signal_number), sigismember(&before, signal_number)) << signal_number;
    }
}
#endif

#if !defined(_WIN32)
namespace {

pthread_t calling_thread;
volatile std::sig_atomic_t handled_here = 0, handled_elsewhere = 0, writes_before = -1;
volatile std::sig_atomic_t writes_so_far = 0;

extern "C" void note_where_handled(int)
{
    if (pthread_equal(pthread_self(), calling_thread))
        handled_here = handled_here + 1;
    else
        handled_elsewhere = handled_elsewhere + 1;
    writes_before = writes_so_far;
}

}  // namespace

// A signal sent to the maker's thread alone reaches the calling thread's
// handler before the next block is written, or before the call returns
// where none is; it is neither lost nor taken twice.
TEST(BlockPipe, ASignalSentToTheMakerGoesOnToTheCallingThread)
{
    const std::string text = lines_of(3);
    struct sigaction noting = {}, before;
    noting.sa_handler = note_where_handled;
    sigemptyset(&noting.sa_mask);
    sigaction(SIGUSR1, &noting, &before);
    calling_thread = pthread_self();
    for (bool with_blocks : {true, false}) {
        handled_here = handled_elsewhere = writes_so_far = 0;
        writes_before = -1;
        auto make = [&](dos_text::block_sink& sink) {
            pthread_kill(pthread_self(), SIGUSR1);
            if (with_blocks)
                writing(text)(sink);
        };
        auto write = [](const char*, std::size_t) {
            writes_so_far = writes_so_far + 1;
            return true;
        };
        EXPECT_TRUE(dos_text::write_beside(dos_text::small_block, true, make, write));
        EXPECT_EQ(handled_here, 1) << with_blocks;
        EXPECT_EQ(handled_elsewhere, 0) << with_blocks;
        EXPECT_EQ(writes_before, 0) << with_blocks;
    }
    sigaction(SIGUSR1, &before, nullptr);
}
#endif
