#!/usr/bin/python3
"""How far apart the pieces of a key string arrive over ssh, against the key
reader's wait of 100 ms for the rest of a string that begins with Esc.

A private sshd on 127.0.0.1 (its own keys and configuration in a temporary
directory) is reached through a relay that delays every chunk in each
direction by DELAY +- JITTER ms (uniform), keeping the order as TCP does,
so a chunk held longer holds back those behind it. The ssh client runs on a
pseudo-terminal that this script writes to as a terminal emulator would.

  keys: a recorder on the far side stamps every read; for each key string
  sent whole (one write, as terminals send them) and sent a byte at a time
  (a write per byte, as a terminal or a link that forwards bytes one by one
  does), the time between the arrival of its first and its last byte.
  Then Esc typed alone and a letter GAP ms later: how often they arrive
  within 100 ms of each other, where the reader takes them as one string.

  folio: folio itself on the far side, in a chapter of numbered lines;
  Down keys sent a byte at a time; the line at the top of the page must
  have moved by one line a key, and the chapter must still be open (an Esc
  taken alone would have closed it).

Usage: esc_wait.py [--delay MS] [--jitter MS] [--keys N] [--folio PATH
                   [--escdelay MS] [--only-folio]]
Needs openssh-server and openssh-client (scripts/install-deps.sh bench).
"""

import argparse
import asyncio
import fcntl
import json
import os
import pty
import random
import select
import shutil
import socket
import statistics
import struct
import subprocess
import sys
import tempfile
import termios
import threading
import time

import pyte

RECORDER = r'''
import json, os, sys, time, tty
tty.setraw(0)
os.write(1, b"READY\r\n")
total, got, reads = int(sys.argv[2]), 0, []
while got < total:
    data = os.read(0, 4096)
    if not data:
        break
    reads.append([time.monotonic(), data.hex()])
    got += len(data)
with open(sys.argv[1], "w") as f:
    json.dump(reads, f)
os.write(1, b"RECORDED\r\n")
'''


def free_port():
    with socket.socket() as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


class Sshd:
    """sshd -D on a free port of 127.0.0.1 with keys of its own."""

    def __init__(self, directory):
        self.dir = directory
        self.port = free_port()
        key = os.path.join(directory, "host_key")
        self.client_key = os.path.join(directory, "client_key")
        for k in (key, self.client_key):
            subprocess.run(["ssh-keygen", "-q", "-t", "ed25519", "-N", "", "-f", k], check=True)
        shutil.copy(self.client_key + ".pub", os.path.join(directory, "authorized_keys"))
        config = os.path.join(directory, "sshd_config")
        with open(config, "w") as f:
            f.write("ListenAddress 127.0.0.1\nPort %d\nHostKey %s\n" % (self.port, key))
            f.write("AuthorizedKeysFile %s/authorized_keys\n" % directory)
            f.write("PidFile %s/sshd.pid\nUsePAM no\nStrictModes no\n" % directory)
            f.write("PasswordAuthentication no\nKbdInteractiveAuthentication no\n")
            f.write("PermitRootLogin prohibit-password\nLogLevel FATAL\nAcceptEnv TERM\n")
        os.makedirs("/run/sshd", exist_ok=True)
        self.process = subprocess.Popen(["/usr/sbin/sshd", "-D", "-e", "-f", config])
        for _ in range(100):
            try:
                socket.create_connection(("127.0.0.1", self.port), 0.1).close()
                return
            except OSError:
                time.sleep(0.05)
        sys.exit("sshd did not start")

    def stop(self):
        self.process.terminate()
        self.process.wait()


class Relay:
    """TCP relay that delays each chunk by delay +- jitter, in order."""

    def __init__(self, target_port, delay_ms, jitter_ms):
        self.target = target_port
        self.delay = delay_ms / 1000.0
        self.jitter = jitter_ms / 1000.0
        self.port = free_port()
        self.loop = asyncio.new_event_loop()
        started = threading.Event()
        threading.Thread(target=self.run, args=(started,), daemon=True).start()
        started.wait()

    def run(self, started):
        asyncio.set_event_loop(self.loop)
        server = self.loop.run_until_complete(
            asyncio.start_server(self.connection, "127.0.0.1", self.port))
        started.set()
        self.loop.run_forever()
        server.close()

    async def connection(self, reader, writer):
        target_reader, target_writer = await asyncio.open_connection("127.0.0.1", self.target)
        await asyncio.gather(self.pipe(reader, target_writer), self.pipe(target_reader, writer))

    async def pipe(self, reader, writer):
        queue = asyncio.Queue()

        async def deliver():
            while True:
                due, data = await queue.get()
                if data is None:
                    writer.close()
                    return
                await asyncio.sleep(max(0.0, due - time.monotonic()))
                writer.write(data)
                await writer.drain()

        sender = asyncio.ensure_future(deliver())
        last = 0.0
        while True:
            try:
                data = await reader.read(65536)
            except ConnectionError:
                data = b""
            d = max(0.0, self.delay + random.uniform(-self.jitter, self.jitter))
            last = max(time.monotonic() + d, last)
            await queue.put((last, data or None))
            if not data:
                break
        try:
            await sender
        except ConnectionError:
            pass


class Terminal:
    """A pseudo-terminal of 80 x 25 with the ssh client on it."""

    def __init__(self, sshd, relay, command):
        self.master, slave = pty.openpty()
        fcntl.ioctl(slave, termios.TIOCSWINSZ, struct.pack("HHHH", 25, 80, 0, 0))
        argv = ["ssh", "-tt", "-p", str(relay.port), "-i", sshd.client_key,
                "-o", "StrictHostKeyChecking=no", "-o", "UserKnownHostsFile=/dev/null",
                "-o", "LogLevel=ERROR", "-o", "SendEnv=TERM", "127.0.0.1", command]
        env = dict(os.environ, TERM="xterm-256color")
        self.process = subprocess.Popen(argv, stdin=slave, stdout=slave, stderr=slave, env=env,
                                        start_new_session=True,
                                        preexec_fn=lambda: fcntl.ioctl(0, termios.TIOCSCTTY, 0))
        os.close(slave)
        self.output = b""

    def pump(self, seconds):
        end = time.monotonic() + seconds
        while (left := end - time.monotonic()) > 0:
            ready, _, _ = select.select([self.master], [], [], left)
            if not ready:
                return
            try:
                data = os.read(self.master, 65536)
            except OSError:
                return
            if not data:
                return
            self.output += data

    def wait_for(self, text, seconds=20):
        end = time.monotonic() + seconds
        while text not in self.output:
            if time.monotonic() > end:
                sys.exit("did not see %r; got %r" % (text, self.output[-300:]))
            self.pump(0.05)

    def close(self):
        self.process.terminate()
        self.process.wait()
        os.close(self.master)


def record(sshd, relay, directory, writes):
    """Sends WRITES, (bytes, pause after in s), to the recorder on the far
    side, once its terminal is raw; the arrival time of every byte."""
    log = os.path.join(directory, "reads.json")
    script = os.path.join(directory, "recorder.py")
    with open(script, "w") as f:
        f.write(RECORDER)
    total = sum(len(data) for data, _ in writes)
    term = Terminal(sshd, relay, "exec python3 %s %s %d" % (script, log, total))
    term.wait_for(b"READY")
    for data, pause in writes:
        os.write(term.master, data)
        time.sleep(pause)
        term.pump(0)
    term.wait_for(b"RECORDED")
    term.close()
    with open(log) as f:
        reads = json.load(f)
    return [t for t, data in reads for _ in range(len(data) // 2)]


def percentile(values, p):
    ordered = sorted(values)
    return ordered[min(len(ordered) - 1, int(p / 100.0 * len(ordered)))]


def summary(name, gaps_ms):
    split = sum(1 for g in gaps_ms if g > 0)
    over = sum(1 for g in gaps_ms if g > 100)
    print("  %-26s %4d strings, %4d split, %3d after 100 ms; first to last byte: median %5.1f, "
          "p99 %5.1f, max %5.1f ms" % (name, len(gaps_ms), split, over, statistics.median(gaps_ms),
                                      percentile(gaps_ms, 99), max(gaps_ms)))


KEY = b"\x1bOB"  # Down, as xterm sends it in application mode
BYTE_PAUSE = 0.002
KEY_PAUSE = 0.03
# Keys that arrive together are typed ahead, and the viewer drops typed-ahead
# keys before it waits; keys sent to folio stay further apart than the jitter.
FOLIO_KEY_PAUSE = 0.15


def bytewise(keys, key_pause=KEY_PAUSE):
    writes = []
    for _ in range(keys):
        writes += [(bytes([b]), BYTE_PAUSE) for b in KEY[:-1]] + [(KEY[-1:], key_pause)]
    return writes


def measure_keys(sshd, relay, directory, keys):
    n = len(KEY)
    for name, writes in (("one write a string", [(KEY, KEY_PAUSE)] * keys),
                         ("one write a byte", bytewise(keys))):
        at = record(sshd, relay, directory, writes)
        summary(name, [(at[i * n + n - 1] - at[i * n]) * 1000 for i in range(keys)])


def measure_lone_esc(sshd, relay, directory, keys):
    for gap_ms in (100, 150, 200):
        at = record(sshd, relay, directory, [(b"\x1b", gap_ms / 1000.0), (b"x", KEY_PAUSE)] * keys)
        apart = [(at[2 * i + 1] - at[2 * i]) * 1000 for i in range(keys)]
        merged = sum(1 for a in apart if a < 100)
        print("  Esc, then x %3d ms later: %5.1f to %5.1f ms apart on arrival; under 100 ms: "
              "%d of %d" % (gap_ms, min(apart), max(apart), merged, keys))


def top_line(term):
    screen = pyte.Screen(80, 25)
    pyte.ByteStream(screen).feed(term.output)
    return screen.display[0].rstrip(), any("QUIT" in row for row in screen.display)


def measure_folio(sshd, relay, directory, folio, keys, escdelay):
    book = os.path.join(directory, "book")
    os.makedirs(book, exist_ok=True)
    with open(os.path.join(book, "bbok.cfg"), "wb") as f:
        f.write(b"Esc wait\r\n\r\n\r\nno sound\r\n\r\nChapter\r\n" + b"\r\n" * 44 +
                b"chapter.txt\r\n")
    with open(os.path.join(book, "chapter.txt"), "wb") as f:
        for i in range(1, keys + 100):
            f.write(b"Line %06d of the chapter\r\n" % i)
    wait = "ESCDELAY=%d " % escdelay if escdelay else ""
    term = Terminal(sshd, relay, "cd %s && %sexec %s" % (book, wait, folio))
    term.wait_for(b"QUIT")
    term.pump(0.5)
    os.write(term.master, b"\r")
    term.wait_for(b"Line 000001")
    term.pump(0.5)
    for data, pause in bytewise(keys, FOLIO_KEY_PAUSE):
        os.write(term.master, data)
        time.sleep(pause)
        term.pump(0)
    want = "Line %06d of the chapter" % (keys + 1)
    end = time.monotonic() + 10
    while time.monotonic() < end and top_line(term)[0] != want:
        term.pump(0.2)
    top, menu = top_line(term)
    print("  folio%s, %d Down keys a byte at a time: top line %r (want %r), %s" % (
        " with ESCDELAY=%d" % escdelay if escdelay else "", keys, top[5:11], want[5:11],
        "back at the menu" if menu else "chapter open"))
    os.write(term.master, b"\x1b")
    term.pump(0.5)
    os.write(term.master, b"\x1b")
    term.pump(1.0)
    term.close()


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("--delay", type=float, default=50)
    parser.add_argument("--jitter", type=float, default=40)
    parser.add_argument("--keys", type=int, default=200)
    parser.add_argument("--folio")
    parser.add_argument("--escdelay", type=int, default=0, help="folio's ESCDELAY; 0: unset")
    parser.add_argument("--only-folio", action="store_true")
    args = parser.parse_args()
    with tempfile.TemporaryDirectory() as directory:
        os.chmod(directory, 0o755)
        sshd = Sshd(directory)
        try:
            relay = Relay(sshd.port, args.delay, args.jitter)
            print("delay %g ms +- %g ms (uniform), in order" % (args.delay, args.jitter))
            if not args.only_folio:
                measure_keys(sshd, relay, directory, args.keys)
                measure_lone_esc(sshd, relay, directory, args.keys // 4)
            if args.folio:
                measure_folio(sshd, relay, directory, os.path.abspath(args.folio), args.keys,
                              args.escdelay)
        finally:
            sshd.stop()


if __name__ == "__main__":
    main()
