"""A small W3C WebDriver client for driving the application through WebKitWebDriver.

Only the calls our end-to-end tests need: start a session on our own executable, run scripts in
the page, switch windows, end the session. Standard library only, so it runs on Debian's Python.
"""

import argparse
import json
import os
import signal
import socket
import subprocess
import sys
import time
import unittest
import urllib.error
import urllib.request


def free_port():
    with socket.socket() as probe:
        probe.bind(("127.0.0.1", 0))
        return probe.getsockname()[1]


class WebDriverError(Exception):
    pass


# The key under which WebDriver answers with a reference to an element.
ELEMENT_KEY = "element-6066-11e4-a52e-4f735466cecf"


class Session:
    """One WebKitWebDriver process and one session on the application it starts (`app`, with
    `args` before the driver's own), both working in `cwd`."""

    def __init__(self, app, app_log, env=None, timeout=60, args=(), cwd=None):
        self.port = free_port()
        self.base = f"http://127.0.0.1:{self.port}"
        self.log = open(app_log, "wb")
        # The driver starts the application itself; both write to this log.
        self.driver = subprocess.Popen(
            ["WebKitWebDriver", f"--port={self.port}"],
            stdout=self.log, stderr=subprocess.STDOUT, env=env or os.environ.copy(), cwd=cwd)
        try:
            self._wait_for_driver(timeout)
            capabilities = {"capabilities": {"alwaysMatch": {
                "webkitgtk:browserOptions": {"binary": app, "args": list(args)}}}}
            answer = self._request("POST", "/session", capabilities, timeout=timeout)
            self.id = answer["sessionId"]
        except Exception:
            self._stop_driver()
            raise

    def _wait_for_driver(self, timeout):
        deadline = time.monotonic() + timeout
        while time.monotonic() < deadline:
            try:
                self._request("GET", "/status", timeout=2)
                return
            except (OSError, WebDriverError):
                time.sleep(0.1)
        raise WebDriverError("WebKitWebDriver did not start")

    def _request(self, method, path, body=None, timeout=30):
        data = None if body is None else json.dumps(body).encode()
        request = urllib.request.Request(self.base + path, data=data, method=method,
                                         headers={"Content-Type": "application/json"})
        try:
            with urllib.request.urlopen(request, timeout=timeout) as response:
                return json.loads(response.read() or b"{}").get("value")
        except urllib.error.HTTPError as failure:
            raise WebDriverError(failure.read().decode(errors="replace")) from None

    def run(self, script, *args, timeout=30):
        """Runs an async script; it ends by calling its last argument with the result."""
        return self._request("POST", f"/session/{self.id}/execute/async",
                             {"script": script, "args": list(args)}, timeout=timeout)

    def call(self, expression, timeout=30):
        """Settles a promise expression in the page: {"ok": value} or {"error": reason}."""
        script = ("const done = arguments[arguments.length - 1];"
                  f"Promise.resolve().then(() => {expression})"
                  ".then((value) => done({ok: value === undefined ? null : value}),"
                  " (reason) => done({error: reason instanceof Error ? 'Error: ' + reason.message"
                  " : reason}));")
        return self.run(script, timeout=timeout)

    def record_event(self, event):
        """Starts keeping every payload of `event` the page receives, in order of arrival; read
        them with recorded(event)."""
        store = json.dumps(event)
        return self.call(f"(window.__recorded ??= {{}}, window.__recorded[{store}] = [],"
                         f" void window.__VANTREL_IPC__.listen({store},"
                         f" (payload) => window.__recorded[{store}].push(payload)))")

    def recorded(self, event):
        return self.call(f"window.__recorded[{json.dumps(event)}]")

    def find(self, selector, using="css selector"):
        """A reference to the first element the selector matches ("css selector" or "xpath")."""
        found = self._request("POST", f"/session/{self.id}/element",
                              {"using": using, "value": selector})
        return found[ELEMENT_KEY]

    def click(self, selector, using="css selector"):
        """Clicks the element as a user does: the driver scrolls it into view and presses the
        pointer at its centre, so a covered or disabled element does not take the click."""
        element = self.find(selector, using)
        self._request("POST", f"/session/{self.id}/element/{element}/click", {})

    def navigate(self, url):
        self._request("POST", f"/session/{self.id}/url", {"url": url})

    def refresh(self):
        """Reloads the current page, as the browser's own Reload would."""
        self._request("POST", f"/session/{self.id}/refresh", {})

    def wait_for_page(self, timeout=30):
        """Waits until the current page has loaded and has its bridge; returns its address. A
        page that is replaced while the script waits (the first load committing just after the
        session started, or a reload) ends the script with an unknown error: it is asked again."""
        deadline = time.monotonic() + timeout
        while True:
            try:
                return self.run("const done = arguments[0]; const wait = () =>"
                                " document.readyState === 'complete' && window.__VANTREL_IPC__"
                                " ? done(location.href) : setTimeout(wait, 50); wait();")
            except WebDriverError as failure:
                if '"unknown error"' not in str(failure) or time.monotonic() > deadline:
                    raise
                time.sleep(0.2)

    def current_window(self):
        """The handle of the window that scripts and clicks go to."""
        return self._request("GET", f"/session/{self.id}/window")

    def windows(self):
        return self._request("GET", f"/session/{self.id}/window/handles")

    def switch_to(self, handle):
        self._request("POST", f"/session/{self.id}/window", {"handle": handle})

    def application_pid(self):
        """The process id of the application the driver started, while the driver runs."""
        children = subprocess.run(["pgrep", "-P", str(self.driver.pid)], capture_output=True,
                                  text=True).stdout.split()
        return int(children[0]) if children else None

    def close(self):
        """Ends the session and the application: its hidden floating windows would keep it
        running after the session."""
        app = self.application_pid()
        try:
            self._request("DELETE", f"/session/{self.id}", timeout=10)
        except (OSError, WebDriverError):
            pass
        if app is not None:
            try:
                os.kill(app, signal.SIGTERM)
            except ProcessLookupError:
                pass
        self._stop_driver()

    def _stop_driver(self):
        self.driver.terminate()
        try:
            self.driver.wait(timeout=10)
        except subprocess.TimeoutExpired:
            self.driver.kill()
        self.log.close()


def wait_for(predicate, timeout=10):
    """Polls predicate until it holds or the time is up; returns whether it held."""
    deadline = time.monotonic() + timeout
    while time.monotonic() < deadline:
        if predicate():
            return True
        time.sleep(0.1)
    return False


def test_main(module):
    """Runs a test module's cases against the executable named by --app; --shots (or
    VANTREL_SHOTS) names a folder for screenshots. Sets the module's APP and SHOTS."""
    parser = argparse.ArgumentParser()
    parser.add_argument("--app", required=True)
    parser.add_argument("--shots", default=os.environ.get("VANTREL_SHOTS"))
    options, rest = parser.parse_known_args()
    module.APP, module.SHOTS = options.app, options.shots
    unittest.main(module=module, argv=[sys.argv[0], *rest], verbosity=2)
