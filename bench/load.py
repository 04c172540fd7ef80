"""A machine loaded on every core: one busy Python loop a processor, started
and stopped by the harness (no package needed), for the rows timed "loaded".

  with CpuHogs():
      ...
"""
import atexit
import os
import signal
import subprocess
import sys


class CpuHogs:
    """os.cpu_count() processes that spin until stopped, at the harness's
    own priority, so that every core has one more runnable task."""

    def __init__(self, count=None):
        self.count = count or os.cpu_count() or 1
        self.procs = []

    def __enter__(self):
        spin = "while True: pass"
        self.procs = [subprocess.Popen([sys.executable, "-c", spin]) for _ in range(self.count)]
        atexit.register(self.stop)
        return self

    def stop(self):
        for proc in self.procs:
            if proc.poll() is None:
                proc.send_signal(signal.SIGTERM)
        for proc in self.procs:
            proc.wait()
        self.procs = []

    def __exit__(self, *exc):
        self.stop()
        atexit.unregister(self.stop)
        return False
