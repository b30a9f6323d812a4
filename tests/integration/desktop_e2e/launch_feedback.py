"""The launch feedback messages of an X desktop (the startup-notification protocol): what
launchers and programs broadcast on the root window as _NET_STARTUP_INFO client messages, twenty
bytes at a time. Run as a program, it prints each whole message on its own line as it arrives."""

import subprocess
import sys
import threading

from Xlib import X, display


def listen():
    """Every whole message broadcast from the moment this returns, as text ("remove: ID=...")."""
    screen = display.Display()
    root = screen.screen().root
    root.change_attributes(event_mask=X.PropertyChangeMask)
    screen.sync()
    return _messages(screen, screen.intern_atom("_NET_STARTUP_INFO_BEGIN"),
                     screen.intern_atom("_NET_STARTUP_INFO"))


def _messages(screen, begin, more):
    # One message can arrive from several windows at once; each is put together on its own.
    partial = {}
    while True:
        event = screen.next_event()
        if event.type != X.ClientMessage or event.client_type not in (begin, more):
            continue
        window = event.window.id
        if event.client_type == begin:
            partial[window] = b""
        elif window not in partial:
            continue
        chunk = bytes(event.data[1])
        partial[window] += chunk.split(b"\0")[0]
        if b"\0" in chunk:
            yield partial.pop(window).decode(errors="replace")


class LaunchFeedback:
    """Listens in a process of its own; `seen()` is every message so far."""

    def __init__(self, env=None):
        self._process = subprocess.Popen([sys.executable, __file__], env=env,
                                         stdout=subprocess.PIPE, text=True)
        self._seen = []
        first = self._process.stdout.readline()
        if first.strip() != "listening":
            raise RuntimeError("the launch feedback listener did not start")
        threading.Thread(target=self._read, daemon=True).start()

    def _read(self):
        for line in self._process.stdout:
            self._seen.append(line.rstrip("\n"))

    def seen(self):
        return list(self._seen)

    def stop(self):
        self._process.kill()
        self._process.wait()
        self._process.stdout.close()


if __name__ == "__main__":
    listening = listen()
    print("listening", flush=True)
    for message in listening:
        print(message, flush=True)
