// What the live preview asks of the system, one unit per platform
// (serve_system_posix.cpp, serve_system_win32.cpp): sockets on the
// loopback that never block, a wait on them that the stop note ends, the
// stop note itself (a terminating signal on POSIX, Ctrl-C and the console's
// close on Windows), and streams in memory for the pages.
#ifndef BARVIEW_SERVE_SYSTEM_H
#define BARVIEW_SERVE_SYSTEM_H

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace serve_system {

using socket_handle = std::intptr_t;  // a descriptor, or a SOCKET
const socket_handle no_socket = -1;

// Readies the sockets (Winsock's start on Windows); false when they
// cannot be had.
bool start_sockets();

enum class listening { listens, busy, failed };

// Listens on 127.0.0.1 alone at port, 0 for any free one, and sets
// *bound to the port taken.  A restart right after the last run may take
// the port again (SO_REUSEADDR on POSIX); on Windows no other program may
// take it too (SO_EXCLUSIVEADDRUSE).
listening listen_on_loopback(int port, socket_handle* listener, int* bound);

// A connection waiting on the listener, made non-blocking, or no_socket.
socket_handle accept_waiting(socket_handle listener);

enum : long { would_block = -1, broken = -2 };
// Bytes read (0 at the end), or would_block, or broken.
long receive_some(socket_handle s, char* into, std::size_t room);
// Bytes sent, or would_block, or broken; never a signal.
long send_some(socket_handle s, const char* bytes, std::size_t size);
// Sends the end, while what the client still sends may be read: a close
// with bytes unread would reset the connection and lose the answer.
void end_sending(socket_handle s);
void close_socket(socket_handle s);

struct watched {
    socket_handle socket;
    bool to_write;          // asked: whether it may be written to
    bool to_read = true;    // asked: whether it may be read, or is closed
    bool ready = false;     // answered: so, or broken
};

// Waits until one of them is ready, the stop note is set, or timeout_ms
// pass.
void wait_for(std::vector<watched>& sockets, int timeout_ms);

// Arms the stop note for whatever would end the process.
void arm_stop_note();
// Whether the note is set.
bool stop_noted();
// Ends the process as what set the note would have: by that same signal,
// or as an interrupted console program.
[[noreturn]] void end_as_noted();

// A stream that reads bytes (which outlive it), and one that collects what is written to
// it; nullptr when none can be had.
std::FILE* stream_reading(const std::string& bytes);
class collected_stream {
public:
    collected_stream();
    ~collected_stream();
    collected_stream(const collected_stream&) = delete;
    collected_stream& operator=(const collected_stream&) = delete;
    std::FILE* stream() const { return stream_; }
    // What was written, closing the stream; false when a write failed.
    bool take(std::string* text);

private:
    std::FILE* stream_ = nullptr;
    char* buffer_ = nullptr;
    std::size_t size_ = 0;
};

}  // namespace serve_system

#endif
