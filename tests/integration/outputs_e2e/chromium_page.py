"""One page in Debian's headless Chromium (a streaming program's browser source is a Chromium
engine too), driven over its DevTools protocol with python3-websocket."""

import base64
import json
import shutil
import subprocess
import tempfile
import urllib.request

import websocket
from webdriver import free_port, wait_for


class ChromiumPage:
    def __init__(self, width=420, height=240):
        self.profile = tempfile.mkdtemp(prefix="vantrel-chromium-")
        port = free_port()
        self.browser = subprocess.Popen(
            ["chromium", "--headless=new", "--no-sandbox", "--disable-gpu", "--no-first-run",
             f"--remote-debugging-port={port}", f"--user-data-dir={self.profile}",
             f"--window-size={width},{height}", "about:blank"],
            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        pages = lambda: self._targets(port)  # noqa: E731
        if not wait_for(lambda: any(t["type"] == "page" for t in pages() or []), timeout=30):
            self.close()
            raise RuntimeError("Chromium did not open its page")
        target = next(t for t in pages() if t["type"] == "page")
        self.socket = websocket.create_connection(target["webSocketDebuggerUrl"], timeout=30,
                                                  suppress_origin=True)
        self.next_id = 0

    @staticmethod
    def _targets(port):
        try:
            with urllib.request.urlopen(f"http://127.0.0.1:{port}/json", timeout=2) as answer:
                return json.loads(answer.read())
        except OSError:
            return None

    def command(self, method, **params):
        self.next_id += 1
        self.socket.send(json.dumps({"id": self.next_id, "method": method, "params": params}))
        while True:
            reply = json.loads(self.socket.recv())
            if reply.get("id") == self.next_id:
                if "error" in reply:
                    raise RuntimeError(f"{method}: {reply['error']}")
                return reply["result"]

    def navigate(self, url):
        self.command("Page.navigate", url=url)

    def evaluate(self, expression):
        result = self.command("Runtime.evaluate", expression=expression, returnByValue=True)
        return result["result"].get("value")

    def screenshot(self, path, background):
        """The page over a plain background of (r, g, b): what the page leaves see-through."""
        r, g, b = background
        self.command("Emulation.setDefaultBackgroundColorOverride",
                     color={"r": r, "g": g, "b": b, "a": 1})
        shot = self.command("Page.captureScreenshot", format="png")
        with open(path, "wb") as png:
            png.write(base64.b64decode(shot["data"]))

    def close(self):
        if getattr(self, "socket", None):
            self.socket.close()
        self.browser.terminate()
        self.browser.wait(timeout=10)
        shutil.rmtree(self.profile, ignore_errors=True)
