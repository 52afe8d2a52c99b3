/*
 * Serves the preview's sockets, waits and memory streams with POSIX calls, turning errno into the
 * few answers the header names. A signal shows itself twice: in noted_signal, which the loops
 * test, and as a byte in a pipe that wait_for polls beside the sockets. arm_stop_note has to run
 * before either works.
 */
#include "serve_system.h"

#include "signal_policy.h"

#include <cerrno>
#include <csignal>
#include <cstdlib>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace serve_system {

namespace {

// The only state the signal handler reaches: the signal, and the pipe
// whose byte ends a wait that the note came just before.
volatile std::sig_atomic_t noted_signal = 0;
int wake[2] = {-1, -1};

extern "C" void note_stop(int signal_number)
{
    // Set before the byte is written, so a wait that the byte ends finds the note.
    noted_signal = signal_number;
    if (wake[1] >= 0) {
        // The signal may land between a failed call and the test of its errno, so errno is put
        // back.
        int saved = errno;
        ssize_t ignored = write(wake[1], "", 1);
        (void)ignored;  // a full pipe has a byte for the wait already
        errno = saved;
    }
}

// The pipe's write end passes through here too, or the handler could hang on a full pipe.
bool make_non_blocking(int fd)
{
    int flags = fcntl(fd, F_GETFL);
    return flags >= 0 && fcntl(fd, F_SETFL, flags | O_NONBLOCK) == 0 && fcntl(fd, F_SETFD, FD_CLOEXEC) == 0;
}

}  // namespace

bool start_sockets()
{
    return true;
}

listening listen_on_loopback(int port, socket_handle* listener, int* bound)
{
    int fd = socket(AF_INET, SOCK_STREAM, 0);
    if (fd < 0)
        return listening::failed;
    int on = 1;
    sockaddr_in address = {};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<std::uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on) != 0 || !make_non_blocking(fd)) {
        close(fd);
        return listening::failed;
    }
    if (bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        bool busy = errno == EADDRINUSE;
        close(fd);
        return busy ? listening::busy : listening::failed;
    }
    socklen_t length = sizeof address;
    // With SO_REUSEADDR a clash may show only here: on Linux two sockets can bind one port, and
    // the second listen fails with EADDRINUSE. getsockname finds the real port when 0 was asked.
    if (listen(fd, 64) != 0 || getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
        bool busy = errno == EADDRINUSE;
        close(fd);
        return busy ? listening::busy : listening::failed;
    }
    *listener = fd;
    *bound = ntohs(address.sin_port);
    return listening::listens;
}

socket_handle accept_waiting(socket_handle listener)
{
    for (;;) {
        int fd = accept(static_cast<int>(listener), nullptr, nullptr);
        if (fd < 0 && errno == EINTR && !stop_noted())
            continue;
        if (fd < 0)
            return no_socket;
        if (make_non_blocking(fd))
            return fd;
        close(fd);
    }
}

long receive_some(socket_handle s, char* into, std::size_t room)
{
    ssize_t got = recv(static_cast<int>(s), into, room, 0);
    if (got >= 0)
        return static_cast<long>(got);
    return errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR ? would_block : broken;
}

long send_some(socket_handle s, const char* bytes, std::size_t size)
{
    ssize_t sent = send(static_cast<int>(s), bytes, size, MSG_NOSIGNAL);
    if (sent >= 0)
        return static_cast<long>(sent);
    return errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR ? would_block : broken;
}

void end_sending(socket_handle s)
{
    shutdown(static_cast<int>(s), SHUT_WR);
}

void close_socket(socket_handle s)
{
    // A failed close still frees the descriptor on Linux; there is
    // nothing a server can do about it but go on.
    close(static_cast<int>(s));
}

void wait_for(std::vector<watched>& sockets, int timeout_ms)
{
    std::vector<pollfd> polled;
    polled.reserve(sockets.size() + 1);
    for (const watched& w : sockets)
        polled.push_back({static_cast<int>(w.socket),
                          static_cast<short>((w.to_read ? POLLIN : 0) | (w.to_write ? POLLOUT : 0)), 0});
    // Last in the list, so polled[i] still matches sockets[i]. A signal between the stop test and
    // poll leaves its byte here, and poll returns at once. Without a pipe this is -1, which poll
    // skips.
    polled.push_back({wake[0], POLLIN, 0});
    if (stop_noted())
        return;
    int ready = poll(polled.data(), polled.size(), timeout_ms);
    // poll reports errors and hang-ups unasked, so a broken connection counts as ready; after a
    // timeout or an interrupted wait none does.
    for (std::size_t i = 0; i < sockets.size(); ++i)
        sockets[i].ready = ready > 0 && polled[i].revents != 0;
}

void arm_stop_note()
{
    // Made before the handlers are set, so the first signal can use it; a second call keeps it.
    if (wake[0] < 0 && pipe(wake) == 0) {
        for (int fd : wake)
            make_non_blocking(fd);
    }
    signal_policy::catch_ending_signals(note_stop, signal_policy::handling::notes_again);
}

bool stop_noted()
{
    return noted_signal != 0;
}

void end_as_noted()
{
    signal_policy::end_by(noted_signal);
}

std::FILE* stream_reading(const std::string& bytes)
{
    return fmemopen(const_cast<char*>(bytes.data()), bytes.size(), "rb");
}

collected_stream::collected_stream() : stream_(open_memstream(&buffer_, &size_)) {}

collected_stream::~collected_stream()
{
    if (stream_)
        std::fclose(stream_);
    std::free(buffer_);
}

bool collected_stream::take(std::string* text)
{
    if (!stream_)
        return false;
    bool written = !std::ferror(stream_);
    // fclose makes buffer_ and size_ final, so it precedes the copy. The buffer stays for the
    // destructor to free.
    written = std::fclose(stream_) == 0 && written;
    stream_ = nullptr;
    if (written)
        text->assign(buffer_, size_);
    return written;
}

}  // namespace serve_system
