"""barview --serve from raw sockets: the URL first, the loopback alone,
the Host check, no CORS header, the bounds on a request, the busy port,
no descriptor lost, idle without spinning, and Ctrl-C ending the server
by its signal with nothing left behind.

Usage: serve_check.py BARVIEW [WINE]
With WINE, BARVIEW is the Windows build, run under it: the checks that
need /proc or POSIX signals on the program itself are left out there, and
Ctrl-C is Wine's, which ends the program as an interrupted console
program.
"""
import os
import re
import signal
import socket
import subprocess
import sys
import tempfile
import time
import unittest

BARVIEW = sys.argv[1]
WINE = sys.argv[2] if len(sys.argv) > 2 else ""
OUTLINE = b"File\n    Open\n    Quit\nHelp\n    About\n"
# An interrupted console program's status, as Wine hands it to Unix.
CONTROL_C_EXIT = 0xC000013A & 0xFF

# Generous: the server answers in milliseconds, a loaded machine may be
# slow to start it.
WAIT = 30


class Server:
    """One barview --serve in a scratch folder, its URL read from the first
    line it prints."""

    def __init__(self, folder, *options, outline=OUTLINE):
        self.folder = folder
        self.outline = os.path.join(folder, "menu.txt")
        if outline is not None:
            with open(self.outline, "wb") as f:
                f.write(outline)
        self.out = open(os.path.join(folder, "..", os.path.basename(folder) + ".out"), "w+b")
        command = ([WINE] if WINE else []) + [BARVIEW, "--serve"] + list(options) + ["menu.txt"]
        self.process = subprocess.Popen(command, cwd=folder, stdin=subprocess.DEVNULL, stdout=self.out,
                                        stderr=subprocess.DEVNULL)
        self.first_line = self.read_first_line()
        found = re.fullmatch(r"http://127\.0\.0\.1:(\d+)/\n", self.first_line)
        self.port = int(found.group(1)) if found else None

    def read_first_line(self):
        deadline = time.monotonic() + WAIT
        while time.monotonic() < deadline:
            with open(self.out.name, "rb") as f:
                text = f.read().decode("utf-8", "replace")
            if "\n" in text or self.process.poll() is not None:
                return text.split("\n")[0] + "\n" if "\n" in text else text
            time.sleep(0.02)
        return ""

    def output(self):
        with open(self.out.name, "rb") as f:
            return f.read().decode("utf-8", "replace")

    def interrupt(self):
        """Ctrl-C, as a terminal sends it; the exit status."""
        self.process.send_signal(signal.SIGINT)
        try:
            return self.process.wait(WAIT)
        finally:
            self.out.close()

    def end(self):
        if self.process.poll() is None:
            self.process.kill()
            self.process.wait()
        self.out.close()


def connected(port, host="127.0.0.1"):
    s = socket.create_connection((host, port), timeout=WAIT)
    return s


def ask(port, head):
    """Sends a request head and reads the whole answer: the status, the
    header lines and the body."""
    with connected(port) as s:
        s.sendall(head)
        answer = b""
        while True:
            block = s.recv(65536)
            if not block:
                break
            answer += block
    head_part, _, body = answer.partition(b"\r\n\r\n")
    lines = head_part.decode("latin-1").split("\r\n")
    status = int(lines[0].split(" ")[1]) if lines and lines[0].startswith("HTTP/1.1 ") else 0
    return status, lines[1:], body


def get(port, host_line):
    return ask(port, b"GET / HTTP/1.1\r\n" + host_line + b"Origin: http://evil.example\r\n\r\n")


def open_descriptors(pid):
    return len(os.listdir("/proc/%d/fd" % pid))


class Serve(unittest.TestCase):
    def setUp(self):
        self.scratch = tempfile.TemporaryDirectory()
        self.servers = []

    def tearDown(self):
        for s in self.servers:
            s.end()
        self.scratch.cleanup()

    def serve(self, *options, outline=OUTLINE, name="run"):
        folder = os.path.join(self.scratch.name, name + str(len(self.servers)))
        os.mkdir(folder)
        server = Server(folder, *options, outline=outline)
        self.servers.append(server)
        return server

    def test_the_url_comes_first_and_the_loopback_alone_listens(self):
        server = self.serve("--port", "0")
        self.assertIsNotNone(server.port, server.first_line)
        status, _, body = get(server.port, b"Host: 127.0.0.1:%d\r\n" % server.port)
        self.assertEqual(status, 200)
        self.assertIn(b"EventSource", body)
        # Another address of the loopback's network reaches a server that
        # listens on every address, not one on 127.0.0.1 alone.
        with self.assertRaises(OSError):
            socket.create_connection(("127.0.0.2", server.port), timeout=WAIT).close()
        # It writes no file.
        self.assertEqual(os.listdir(server.folder), ["menu.txt"])

    def test_only_its_own_host_is_answered_and_never_with_cors(self):
        server = self.serve("--port", "0")
        port = server.port
        cases = [
            ("address", b"Host: 127.0.0.1:%d\r\n" % port, 200),
            ("name", b"Host: localhost:%d\r\n" % port, 200),
            ("foreign host", b"Host: evil.example:%d\r\n" % port, 403),
            ("foreign port", b"Host: 127.0.0.1:%d\r\n" % (port + 1), 403),
            ("no port", b"Host: localhost\r\n", 403),
            ("no host", b"", 400),
            ("two hosts", b"Host: 127.0.0.1:%d\r\nHost: evil.example\r\n" % port, 400),
        ]
        for name, host_line, expected in cases:
            with self.subTest(name):
                status, headers, _ = get(port, host_line)
                self.assertEqual(status, expected)
                self.assertEqual([h for h in headers if h.lower().startswith("access-control-")], [])
        for target in (b"/events", b"/nothing"):
            with self.subTest(target), connected(port) as s:
                s.sendall(b"GET " + target + b" HTTP/1.1\r\nHost: 127.0.0.1:%d\r\nOrigin: http://evil.example\r\n"
                          b"\r\n" % port)
                answer = s.recv(65536).decode("latin-1")
                self.assertNotIn("access-control-", answer.lower())
                self.assertTrue(answer.startswith("HTTP/1.1 200" if target == b"/events" else "HTTP/1.1 404"),
                                answer)
                if target == b"/events":
                    self.assertRegex(answer, r"\r\n\r\nretry: \d+\n")

    def test_a_request_is_bounded_in_size_and_a_slow_client_stalls_no_other(self):
        server = self.serve("--port", "0")
        port = server.port
        status, _, _ = ask(port, b"GET / HTTP/1.1\r\nHost: 127.0.0.1:%d\r\nX: " % port + b"a" * 9000)
        self.assertEqual(status, 431)
        # Slow clients, each with half a request, hold their connections
        # while another is answered at once: well before the server's
        # deadline for them would free it.
        slow = [connected(port) for _ in range(20)]
        for s in slow:
            s.sendall(b"GET / HT")
        with connected(port) as s:
            s.settimeout(5)
            s.sendall(b"GET / HTTP/1.1\r\nHost: 127.0.0.1:%d\r\n\r\n" % port)
            self.assertTrue(s.recv(100).startswith(b"HTTP/1.1 200"))
        # The slow ones are let go in the end.
        for s in slow:
            s.settimeout(WAIT)
            self.assertEqual(s.recv(100), b"")
            s.close()

    def test_a_client_that_ends_its_sending_still_gets_the_whole_answer(self):
        server = self.serve("--port", "0")
        with connected(server.port) as s:
            s.sendall(b"GET / HTTP/1.1\r\nHost: 127.0.0.1:%d\r\n\r\n" % server.port)
            s.shutdown(socket.SHUT_WR)
            answer = b"".join(iter(lambda: s.recv(65536), b""))
        head, _, body = answer.partition(b"\r\n\r\n")
        length = int(re.search(rb"\r\nContent-Length: (\d+)", head).group(1))
        self.assertEqual(len(body), length)
        self.assertTrue(body.rstrip().endswith(b"</html>"))

    def test_a_port_given_and_busy_fails_naming_it(self):
        first = self.serve("--port", "0")
        second = self.serve("--port", str(first.port))
        self.assertEqual(second.process.wait(WAIT), 1)
        self.assertIn("port %d" % first.port, second.output())

    def test_without_a_port_the_default_or_the_next_free_one(self):
        holder = socket.socket()
        try:
            holder.bind(("127.0.0.1", 8437))
            holder.listen()
        except OSError:
            pass  # taken already: the server must pass it all the same
        try:
            server = self.serve()
            self.assertIsNotNone(server.port, server.first_line)
            self.assertGreater(server.port, 8437)
            self.assertLess(server.port, 8437 + 100)
        finally:
            holder.close()

    @unittest.skipIf(WINE, "Wine's descriptors are its own")
    def test_connections_that_end_early_leave_no_descriptor_open(self):
        server = self.serve("--port", "0")
        port = server.port
        # Its own: the listener, the standard streams and the wake pipe; the
        # outline too, for the moment of each read, which the least leaves out.
        before = min(open_descriptors(server.process.pid) for _ in range(10) if time.sleep(0.03) is None)
        ways = [b"", b"GET / HT", b"GET / HTTP/1.1\r\nHost: 127.0.0.1:%d\r\n\r\n" % port,
                b"GET /events HTTP/1.1\r\nHost: 127.0.0.1:%d\r\n\r\n" % port,
                b"GET / HTTP/1.1\r\nHost: evil.example\r\n\r\n"]
        for i in range(150):
            s = connected(port)
            s.sendall(ways[i % len(ways)])
            if i % 2:
                # Reset rather than closed.
                s.setsockopt(socket.SOL_SOCKET, socket.SO_LINGER, b"\x01\x00\x00\x00\x00\x00\x00\x00")
            s.close()
        deadline = time.monotonic() + WAIT
        left = open_descriptors(server.process.pid)
        while left != before and time.monotonic() < deadline:
            time.sleep(0.05)
            left = open_descriptors(server.process.pid)
        self.assertEqual(left, before)
        status, _, _ = get(port, b"Host: 127.0.0.1:%d\r\n" % port)
        self.assertEqual(status, 200)

    @unittest.skipIf(WINE, "the processor time of the program itself is read from /proc")
    def test_idle_it_does_not_spin(self):
        server = self.serve("--port", "0")
        events = connected(server.port)
        events.sendall(b"GET /events HTTP/1.1\r\nHost: 127.0.0.1:%d\r\n\r\n" % server.port)

        def used():
            with open("/proc/%d/stat" % server.process.pid) as f:
                fields = f.read().rsplit(")", 1)[1].split()
            return (int(fields[11]) + int(fields[12])) / os.sysconf("SC_CLK_TCK")

        start, wall = used(), time.monotonic()
        time.sleep(3)
        spent, waited = used() - start, time.monotonic() - wall
        events.close()
        # A loop that never waits would spend all of it.
        self.assertLess(spent, waited / 3)
        print("\nidle: %.3f s of processor in %.1f s" % (spent, waited), file=sys.stderr)

    def test_ctrl_c_ends_it_by_its_signal_and_the_port_is_free_again(self):
        server = self.serve("--port", "0")
        events = connected(server.port)
        events.sendall(b"GET /events HTTP/1.1\r\nHost: 127.0.0.1:%d\r\n\r\n" % server.port)
        self.assertTrue(events.recv(100).startswith(b"HTTP/1.1 200"))
        status = server.interrupt()
        self.assertEqual(status, CONTROL_C_EXIT if WINE else -signal.SIGINT)
        rest = b"".join(iter(lambda: events.recv(65536), b""))  # its connections closed
        self.assertNotIn(b"data: 2", rest)
        events.close()
        self.assertEqual(os.listdir(server.folder), ["menu.txt"])
        # A restart at once takes the same port.
        again = self.serve("--port", str(server.port))
        self.assertEqual(again.port, server.port, again.output())
        self.assertEqual(again.interrupt(), CONTROL_C_EXIT if WINE else -signal.SIGINT)


if __name__ == "__main__":
    result = unittest.main(argv=sys.argv[:1], exit=False).result
    sys.exit(0 if result.wasSuccessful() else 1)
