#include "block_pipe.h"

#include "block_pipe_platform.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <exception>
#include <mutex>
#include <system_error>
#include <thread>
#include <utility>

namespace dos_text {

namespace {

// The sink of a maker that runs on the writing thread itself.
class write_at_once final : public block_sink {
public:
    explicit write_at_once(const block_write& write) : write_(write) {}

    bool hand_over(page_block& block, std::size_t n, std::size_t keep) override
    {
        failed = failed || !write_(block.get(), n);
        if (failed)
            return false;
        std::memmove(block.get(), block.get() + n, keep);
        return true;
    }

    bool failed = false;

private:
    const block_write& write_;
};

// One block between the threads besides the maker's own: it is free for
// the maker, full, or being written.
class handoff final : public block_sink {
public:
    explicit handoff(std::size_t size) : block_(size) {}

    // On the maker's thread.
    void make(const block_maker& maker)
    {
        try {
            maker(*this);
        } catch (...) {
            error_ = std::current_exception();
        }
        // Before the writing thread can finish the entry.
        pass_on_signals();
        std::lock_guard<std::mutex> hold(m_);
        made_ = true;
        tell();
    }

    bool hand_over(page_block& block, std::size_t n, std::size_t keep) override
    {
        pass_on_signals();
        std::unique_lock<std::mutex> hold(m_);
        wait(hold, [this] { return state_ == free || stopped_; });
        if (stopped_)
            return false;
        std::memcpy(block_.get(), block.get() + n, keep);
        std::swap(block, block_);
        full_ = n;
        state_ = full;
        tell();
        return true;
    }

    // On the writing thread: gives back the block it wrote and waits for
    // the next; null once the maker is done, or writing stopped.
    const char* next(std::size_t& n)
    {
        std::unique_lock<std::mutex> hold(m_);
        if (state_ == writing) {
            state_ = free;
            tell();
        }
        wait(hold, [this] { return (state_ == full && !stopped_) || made_; });
        if (state_ != full || stopped_)
            return nullptr;
        state_ = writing;
        n = full_;
        return block_.get();
    }

    // A write failed: the maker's next hand-over fails.
    void stop()
    {
        std::lock_guard<std::mutex> hold(m_);
        stopped_ = true;
        tell();
    }

    std::exception_ptr error() const { return error_; }

private:
    // Waits until ready, first a while awake: the other thread most often
    // hands its block within that, and waking a sleeping processor costs
    // more than that wait (in a virtual machine, far more).
    template <class condition>
    void wait(std::unique_lock<std::mutex>& hold, condition ready)
    {
        if (ready())
            return;
        const unsigned seen = changes_.load(std::memory_order_relaxed);
        hold.unlock();
        const auto until = std::chrono::steady_clock::now() + awake;
        while (changes_.load(std::memory_order_relaxed) == seen && std::chrono::steady_clock::now() < until)
            std::this_thread::yield();
        hold.lock();
        changed_.wait(hold, ready);
    }

    // Under the lock.
    void tell()
    {
        changes_.fetch_add(1, std::memory_order_relaxed);
        changed_.notify_all();
    }

    static constexpr std::chrono::microseconds awake{1000};
    enum { free, full, writing } state_ = free;
    page_block block_;
    std::size_t full_ = 0;
    bool stopped_ = false, made_ = false;
    std::exception_ptr error_;
    std::mutex m_;
    std::condition_variable changed_;
    std::atomic<unsigned> changes_{0};
};

bool write_here(const block_maker& make, const block_write& write)
{
    write_at_once here(write);
    make(here);
    return !here.failed;
}

}  // namespace

bool write_beside(std::size_t size, bool large, const block_maker& make, const block_write& write)
{
    if (!large)
        return write_here(make, write);
    handoff pipe(size);
    std::thread maker;
    try {
        maker = thread_without_signals([&] { pipe.make(make); });
    } catch (const std::system_error&) {
        return write_here(make, write);
    }
    bool written = true;
    std::size_t n = 0;
    while (const char* block = pipe.next(n)) {
        if (!write(block, n)) {
            written = false;
            pipe.stop();
        }
    }
    maker.join();
    if (pipe.error())
        std::rethrow_exception(pipe.error());
    return written;
}

}  // namespace dos_text
