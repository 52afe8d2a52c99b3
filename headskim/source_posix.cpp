#include "source.h"

#include "signal_policy.h"

#include <cerrno>

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

namespace source {

// Without blocking: a FIFO opens at once, and each read first waits, in a
// wait that a signal ends, until the source has bytes or its end.
std::FILE* open(const char* name)
{
    int fd = ::open(name, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    std::FILE* file = fd >= 0 ? fdopen(fd, "rb") : nullptr;
    if (!file && fd >= 0)
        close(fd);
    return file;
}

long read(std::FILE* file, char* bytes, std::size_t n, const volatile std::sig_atomic_t& stop)
{
    const int fd = fileno(file);
    for (;;) {
        // A FIFO that no writer has opened yet reads as ended, but does not
        // poll as ready.
        signal_policy::waited w = signal_policy::wait_for(fd, POLLIN, -1, stop);
        if (w == signal_policy::waited::stopped || w == signal_policy::waited::failed)
            return -1;
        ssize_t got = ::read(fd, bytes, n);
        if (got >= 0)
            return static_cast<long>(got);
        if (errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR)
            return -1;
    }
}

}  // namespace source
