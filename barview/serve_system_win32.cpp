/*
 * Serves the preview's sockets, waits and page streams with Winsock and console calls.
 * start_sockets has to succeed before the other socket functions work. The stop note is set on the
 * console's own thread and read by the server through interlocked calls; nothing here wakes a
 * wait, so a stop is seen once the wait ends. Streams are temporary files that vanish on closing.
 */
#include "serve_system.h"

#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <winsock2.h>
#include <ws2tcpip.h>
#include <windows.h>

#include <fcntl.h>
#include <io.h>

namespace serve_system {

namespace {

// The only state the console's handler thread reaches.
volatile LONG noted = 0;

// Runs on a thread of its own: it notes the event alone, and the server
// ends at its next look.  For a closed console the process ends as this
// returns, so the handler waits for that end a while.
BOOL WINAPI note_stop(DWORD event)
{
    InterlockedExchange(&noted, 1);
    if (event == CTRL_CLOSE_EVENT || event == CTRL_LOGOFF_EVENT || event == CTRL_SHUTDOWN_EVENT)
        Sleep(5000);
    // TRUE says the event is handled, so Ctrl-C does not go on to the default handler, which would
    // end the process at once.
    return TRUE;
}

SOCKET as_socket(socket_handle s)
{
    return static_cast<SOCKET>(s);
}

// Clearing the inherit flag keeps child processes from holding the socket open after it is closed
// here.
bool make_non_blocking(SOCKET s)
{
    u_long on = 1;
    return ioctlsocket(s, FIONBIO, &on) == 0 && SetHandleInformation(reinterpret_cast<HANDLE>(s), HANDLE_FLAG_INHERIT, 0);
}

}  // namespace

bool start_sockets()
{
    WSADATA data;
    return WSAStartup(MAKEWORD(2, 2), &data) == 0;
}

listening listen_on_loopback(int port, socket_handle* listener, int* bound)
{
    SOCKET s = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
    if (s == INVALID_SOCKET)
        return listening::failed;
    // SO_REUSEADDR would let another program take the port from under us.
    BOOL on = TRUE;
    sockaddr_in address = {};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<u_short>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (setsockopt(s, SOL_SOCKET, SO_EXCLUSIVEADDRUSE, reinterpret_cast<const char*>(&on), sizeof on) != 0 ||
        !make_non_blocking(s)) {
        closesocket(s);
        return listening::failed;
    }
    int length = sizeof address;
    if (bind(s, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 || listen(s, 64) != 0 ||
        getsockname(s, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
        // Read before closesocket, which may set another error. WSAEACCES counts as busy, since
        // Windows gives it for a port that another socket holds exclusively.
        int error = WSAGetLastError();
        closesocket(s);
        return error == WSAEADDRINUSE || error == WSAEACCES ? listening::busy : listening::failed;
    }
    *listener = static_cast<socket_handle>(s);
    *bound = ntohs(address.sin_port);
    return listening::listens;
}

socket_handle accept_waiting(socket_handle listener)
{
    for (;;) {
        SOCKET s = accept(as_socket(listener), nullptr, nullptr);
        if (s == INVALID_SOCKET)
            return no_socket;
        if (make_non_blocking(s))
            return static_cast<socket_handle>(s);
        closesocket(s);
    }
}

long receive_some(socket_handle s, char* into, std::size_t room)
{
    int got = recv(as_socket(s), into, static_cast<int>(room), 0);
    if (got >= 0)
        return got;
    return WSAGetLastError() == WSAEWOULDBLOCK ? would_block : broken;
}

long send_some(socket_handle s, const char* bytes, std::size_t size)
{
    int sent = send(as_socket(s), bytes, static_cast<int>(size), 0);
    if (sent >= 0)
        return sent;
    return WSAGetLastError() == WSAEWOULDBLOCK ? would_block : broken;
}

void end_sending(socket_handle s)
{
    shutdown(as_socket(s), SD_SEND);
}

void close_socket(socket_handle s)
{
    closesocket(as_socket(s));
}

// The console's handler cannot wake the wait, so it is kept short.
void wait_for(std::vector<watched>& sockets, int timeout_ms)
{
    std::vector<WSAPOLLFD> polled;
    polled.reserve(sockets.size());
    for (const watched& w : sockets)
        polled.push_back({as_socket(w.socket),
                          static_cast<SHORT>((w.to_read ? POLLRDNORM : 0) | (w.to_write ? POLLWRNORM : 0)), 0});
    if (stop_noted())
        return;
    // WSAPoll fails on an empty list instead of waiting, so the time is slept out; a caller
    // looping on this would otherwise spin.
    if (polled.empty()) {
        Sleep(static_cast<DWORD>(timeout_ms));
        return;
    }
    int ready = WSAPoll(polled.data(), static_cast<ULONG>(polled.size()), timeout_ms);
    // Errors and hang-ups come in revents unasked, so a broken socket counts as ready; a timeout
    // or a failed poll leaves none ready.
    for (std::size_t i = 0; i < sockets.size(); ++i)
        sockets[i].ready = ready > 0 && polled[i].revents != 0;
}

// Ctrl-C stays ignored where whoever started us ignores it.
void arm_stop_note()
{
    SetConsoleCtrlHandler(note_stop, TRUE);
}

bool stop_noted()
{
    // Comparing with 0 and storing 0 changes nothing: this is an atomic read of what the handler's
    // thread wrote.
    return InterlockedCompareExchange(&noted, 0, 0) != 0;
}

void end_as_noted()
{
    ExitProcess(STATUS_CONTROL_C_EXIT);
}

// Windows has neither fmemopen nor open_memstream: a temporary file that
// goes when it is closed stands in, kept in memory while it is small.
namespace {

std::FILE* temporary_stream()
{
    char folder[MAX_PATH + 1];
    char name[MAX_PATH + 1];
    // Given 0, GetTempFileNameA picks a free name and creates the file, so CREATE_ALWAYS below
    // opens one that exists, and a failed open must delete it by hand.
    if (GetTempPathA(sizeof folder, folder) == 0 || GetTempFileNameA(folder, "bv", 0, name) == 0)
        return nullptr;
    HANDLE h = CreateFileA(name, GENERIC_READ | GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                           FILE_ATTRIBUTE_TEMPORARY | FILE_FLAG_DELETE_ON_CLOSE, nullptr);
    if (h == INVALID_HANDLE_VALUE) {
        DeleteFileA(name);
        return nullptr;
    }
    // Ownership moves up at each step: the descriptor takes the handle, then the FILE takes the
    // descriptor. A failure closes the current owner alone, and that close also deletes the file.
    int fd = _open_osfhandle(reinterpret_cast<intptr_t>(h), _O_BINARY | _O_RDWR);
    if (fd < 0) {
        CloseHandle(h);
        return nullptr;
    }
    std::FILE* file = _fdopen(fd, "w+b");
    if (!file)
        _close(fd);
    return file;
}

}  // namespace

std::FILE* stream_reading(const std::string& bytes)
{
    std::FILE* file = temporary_stream();
    // C requires a flush or a seek between writing and reading one stream, and the reader has to
    // start at the first byte.
    if (file && (std::fwrite(bytes.data(), 1, bytes.size(), file) != bytes.size() || std::fflush(file) != 0 ||
                 std::fseek(file, 0, SEEK_SET) != 0)) {
        std::fclose(file);
        return nullptr;
    }
    return file;
}

collected_stream::collected_stream() : stream_(temporary_stream()) {}

collected_stream::~collected_stream()
{
    if (stream_)
        std::fclose(stream_);
}

bool collected_stream::take(std::string* text)
{
    if (!stream_)
        return false;
    bool written = !std::ferror(stream_) && std::fflush(stream_) == 0;
    // In a binary file the position after the last write is the length: after 10 bytes ftell gives
    // 10, the seek returns to 0 and fread must deliver 10. With nothing written, 0 bytes are asked
    // for and got, which succeeds with an empty text.
    long end = written ? std::ftell(stream_) : -1;
    std::string bytes;
    if (end >= 0 && std::fseek(stream_, 0, SEEK_SET) == 0) {
        bytes.resize(static_cast<std::size_t>(end));
        written = std::fread(&bytes[0], 1, bytes.size(), stream_) == bytes.size();
    } else {
        written = false;
    }
    // Closed even after a failure, since closing deletes the file; text changes only when every
    // step succeeded.
    written = std::fclose(stream_) == 0 && written;
    stream_ = nullptr;
    if (written)
        text->swap(bytes);
    return written;
}

}  // namespace serve_system
