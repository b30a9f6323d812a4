"""The real executable under Xvfb, driven through WebKitWebDriver: the page is served over the
application's scheme and talks to the native side through the real bridge."""

import os
import pathlib
import sys
import tempfile
import time
import unittest

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parents[3] / "tools" / "e2e"))
from webdriver import Session, wait_for, test_main  # noqa: E402

APP = None


def fake_url_handler(home):
    """A default handler for web and mail links that only records the arguments it got."""
    record = home / "opened.txt"
    recorder = home / "record.py"
    recorder.write_text(
        "import sys\n"
        f"with open({str(record)!r}, 'a') as out:\n"
        "    out.write(repr(sys.argv[1:]) + '\\n')\n")
    applications = home / "data" / "applications"
    applications.mkdir(parents=True)
    (applications / "e2e-opener.desktop").write_text(
        "[Desktop Entry]\nType=Application\nName=e2e opener\nNoDisplay=true\n"
        f"Exec=/usr/bin/python3 {recorder} %u\n"
        "MimeType=x-scheme-handler/https;x-scheme-handler/http;x-scheme-handler/mailto;\n")
    config = home / "config"
    config.mkdir()
    (config / "mimeapps.list").write_text(
        "[Default Applications]\n"
        "x-scheme-handler/https=e2e-opener.desktop\n"
        "x-scheme-handler/http=e2e-opener.desktop\n"
        "x-scheme-handler/mailto=e2e-opener.desktop\n")
    return record, {"XDG_DATA_HOME": str(home / "data"), "XDG_CONFIG_HOME": str(config)}


class TheBridgeCarriesCommandsFromThePackagedPage(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.home = pathlib.Path(tempfile.mkdtemp(prefix="vantrel-e2e-"))
        cls.opened, xdg = fake_url_handler(cls.home)
        cls.log = cls.home / "app.log"
        cls.session = Session(APP, cls.log, env={**os.environ, **xdg})
        cls.href = cls.session.wait_for_page()

    @classmethod
    def tearDownClass(cls):
        cls.session.close()

    def app_output(self):
        return self.log.read_text(errors="replace")

    def test_the_main_page_comes_from_the_application_scheme(self):
        self.assertEqual(self.href, "vantrel://localhost/index.html")
        self.assertEqual(self.session.call("document.title"), {"ok": "Vantrel桌面版"})
        styles = self.session.call("document.styleSheets.length")
        self.assertGreaterEqual(styles["ok"], 1)

    def test_unknown_paths_are_answered_with_the_page_shell(self):
        for path in ("/", "/settings", "/index.html?view=floating"):
            answer = self.session.call(f"fetch('vantrel://localhost{path}').then((r) => r.text())")
            self.assertIn('<div id="root"></div>', answer["ok"], path)

    def test_frontend_debug_log_writes_its_line_and_resolves_with_null(self):
        message = f"e2e-{time.time_ns()} 心率"
        answer = self.session.call(
            f"window.__VANTREL_IPC__.invoke('frontend_debug_log', {{message: {message!r}}})")
        self.assertEqual(answer, {"ok": None})
        self.assertTrue(wait_for(lambda: f"[frontend-debug] {message}\n" in self.app_output()))

    def test_the_page_start_is_mirrored_to_standard_error(self):
        self.assertTrue(wait_for(lambda: "[frontend-debug] main loaded " in self.app_output()))

    def test_refusals_reach_the_page_as_bare_strings(self):
        cases = {
            "window.__VANTREL_IPC__.invoke('start_scanner', {})":
                "command start_scanner not found",
            "window.__VANTREL_IPC__.invoke('frontend_debug_log', {message: 5})":
                "invalid args `message` for command `frontend_debug_log`: invalid type: number, "
                "expected a string",
            "window.__VANTREL_IPC__.invoke('frontend_debug_log', {})":
                "invalid args `message` for command `frontend_debug_log`: missing required key "
                "message",
            "window.__VANTREL_IPC__.window.setResizable(false)":
                "window:set_resizable not allowed on window main",
            "window.__VANTREL_IPC__.window.change('hide')": "window:hide not allowed on window main",
            "window.__VANTREL_IPC__.openUrl('file:///etc/passwd')":
                "not allowed to open url: only http, https, mailto and tel links open",
        }
        for expression, refusal in cases.items():
            self.assertEqual(self.session.call(expression), {"error": refusal}, expression)

    def test_malformed_requests_are_answered_not_crashed_on(self):
        answer = self.session.call(
            "window.webkit.messageHandlers.vantrel.postMessage('{not json').then(JSON.parse)")
        self.assertEqual(answer["ok"]["ok"], False)
        self.assertIn("malformed request", answer["ok"]["error"])
        self.assertEqual(self.session.call("document.readyState"), {"ok": "complete"})

    def test_the_page_may_read_its_window(self):
        self.assertEqual(self.session.call("window.__VANTREL_IPC__.window.read('is_resizable')"),
                         {"ok": False})
        # On Linux the main window is titled with the product's name, for window lists.
        self.assertEqual(self.session.call("window.__VANTREL_IPC__.window.read('title')"),
                         {"ok": "Vantrel桌面版"})
        size = self.session.call("window.__VANTREL_IPC__.window.read('inner_size')")["ok"]
        self.assertEqual((size["width"], size["height"]), (680, 760))

    def test_page_events_reach_every_listener(self):
        script = ("const done = arguments[0]; const ipc = window.__VANTREL_IPC__;"
                  "const stop = ipc.listen('e2e://ping', (payload) => { stop(); done(payload); });"
                  "ipc.emit('e2e://ping', {beat: 72, note: '心率'});")
        self.assertEqual(self.session.run(script), {"beat": 72, "note": "心率"})

    def test_new_window_links_go_to_the_system_browser_as_one_argument(self):
        url = "https://example.invalid/download?a=1&b=$(touch%20/tmp/never)&c=%27;id%27"
        script = ("const done = arguments[0]; const link = document.createElement('a');"
                  f"link.href = {url!r}; link.target = '_blank'; link.textContent = 'x';"
                  "document.body.appendChild(link); link.click(); link.remove();"
                  "setTimeout(() => done(location.href), 200);")
        self.assertEqual(self.session.run(script), "vantrel://localhost/index.html")
        self.assertTrue(wait_for(lambda: self.opened.exists()))
        self.assertEqual(self.opened.read_text().splitlines(), [repr([url])])
        self.assertFalse(pathlib.Path("/tmp/never").exists())


class PageStorageOutlivesTheProcess(unittest.TestCase):
    def test_a_choice_stored_by_the_page_is_there_at_the_next_start(self):
        home = pathlib.Path(tempfile.mkdtemp(prefix="vantrel-e2e-"))
        env = {**os.environ, "XDG_DATA_HOME": str(home / "data"), "HOME": str(home)}
        for run, expected in ((1, None), (2, "dark")):
            session = Session(APP, home / f"app-{run}.log", env=env)
            try:
                session.wait_for_page()
                # A key of the test's own: the page writes its theme back as soon as it shows.
                stored = session.call("localStorage.getItem('vantrel-e2e-probe')")
                self.assertEqual(stored, {"ok": expected}, f"start {run}")
                session.call("localStorage.setItem('vantrel-e2e-probe', 'dark')")
            finally:
                session.close()


class PagesFromElsewhereAreRefused(unittest.TestCase):
    def test_a_window_never_leaves_the_packaged_page(self):
        home = pathlib.Path(tempfile.mkdtemp(prefix="vantrel-e2e-"))
        session = Session(APP, home / "app.log")
        try:
            session.wait_for_page()
            for target in ("https://example.invalid/", "about:blank", "file:///etc/passwd"):
                script = ("const done = arguments[0];"
                          f"window.location.href = {target!r};"
                          "setTimeout(() => done(window.location.href), 500);")
                self.assertEqual(session.run(script), "vantrel://localhost/index.html", target)
            answer = session.call(
                "window.__VANTREL_IPC__.invoke('frontend_debug_log', {message: 'still ours'})")
            self.assertEqual(answer, {"ok": None})
        finally:
            session.close()


if __name__ == "__main__":
    test_main(sys.modules[__name__])
