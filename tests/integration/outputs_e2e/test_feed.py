"""The overlay and live feed through the real executable: turned on with "set_output_settings"
from its main page, its server follows a live link to the simulated BlueZ's chest strap. Real
clients started by the test read it: curl (the event stream, /latest.json, /metrics and the
refusals), a WebSocket client (python3-websocket) and Chromium showing /overlay.

The simulated sensors send nothing on their own: every value was sent by the test.
"""

import json
import pathlib
import socket
import subprocess
import sys

import websocket
from live_link import CHEST_STRAP, AppOnSimulatedBluez, link_to_chest_strap  # first: its paths
from chromium_page import ChromiumPage  # noqa: E402
from webdriver import free_port, wait_for, test_main  # noqa: E402

APP = None
SHOTS = None
DASHBOARD = "https://dashboard.example"
# Flags 0x10 (RR intervals follow), 120 bpm, two RR intervals of 512/1024 s (500 ms).
TWO_BEATS_AT_120 = "10 78 00 02 00 02"
# 90 bpm, no RR interval.
AT_90 = "00 5a"


class FeedOfTheRealExecutable(AppOnSimulatedBluez):
    @classmethod
    def setUpClass(cls):
        cls.start_app(APP, "vantrel-feed-e2e-")
        cls.port = free_port()
        cls.base = f"http://127.0.0.1:{cls.port}"

    def turn_feed_on(self, port):
        settings = {
            "osc": {"enabled": False, "host": "127.0.0.1", "port": 9000,
                    "prefix": "/avatar/parameters/"},
            "feed": {"enabled": True, "port": port, "allowedOrigins": [DASHBOARD]},
            "textFile": {"enabled": False, "path": str(self.logs / "heart-rate.txt")},
        }
        self.assertEqual(self.invoke("set_output_settings", settings), {"ok": settings})

    def feed_state(self):
        return self.invoke("get_output_state", {})["ok"]["feed"]

    def curl(self, path, *options):
        """The status, headers (lower-case names) and body of one request."""
        done = subprocess.run(["curl", "-sS", "-i", "--max-time", "10", *options, self.base + path],
                              capture_output=True, check=True)
        head, _, body = done.stdout.partition(b"\r\n\r\n")
        lines = head.decode().split("\r\n")
        headers = {}
        for line in lines[1:]:
            name, _, value = line.partition(":")
            headers[name.strip().lower()] = value.strip()
        return int(lines[0].split()[1]), headers, body.decode()

    def events(self, path):
        return [json.loads(line[len("data: "):]) for line in path.read_text().splitlines()
                if line.startswith("data: ")]

    def test_1_the_feed_starts_on_its_port_and_tells_no_link_yet(self):
        self.turn_feed_on(self.port)
        if not wait_for(lambda: self.feed_state() == {"running": True, "error": None}):
            self.fail(f"the feed is {self.feed_state()}")
        status, headers, body = self.curl("/latest.json")
        self.assertEqual((status, headers["content-type"]), (200, "application/json"))
        self.assertEqual(json.loads(body), {
            "link": {"type": "link", "connected": False, "state": "Disconnected", "deviceId": None},
            "sample": None, "batteryLevel": None, "samplesReceived": 0})

    def test_2_a_live_link_reaches_the_event_stream_the_websocket_and_the_metrics(self):
        stream_file = self.logs / "events.txt"
        with open(stream_file, "w") as stream_out:
            reader = subprocess.Popen(["curl", "-sN", self.base + "/events"], stdout=stream_out)
        self.addCleanup(reader.wait, timeout=10)
        self.addCleanup(reader.terminate)
        socket_client = websocket.create_connection(f"ws://127.0.0.1:{self.port}/ws", timeout=20)
        self.addCleanup(socket_client.close)
        # The floating card told the feed its look at start, for the overlay to take on.
        look = json.loads(socket_client.recv())
        self.assertEqual((look["type"], look["style"]["template"]), ("style", "standard"))
        self.assertEqual(json.loads(socket_client.recv())["type"], "link")

        link_to_chest_strap(self.session, self.bluez)
        # The strap notifies once the link is subscribed, which the feed tells first.
        received = [json.loads(socket_client.recv())]
        while not received[-1].get("connected"):
            received.append(json.loads(socket_client.recv()))
        self.assertEqual(received[-1], {"type": "link", "connected": True, "state": "Subscribed",
                                        "deviceId": CHEST_STRAP})
        self.bluez.control("notify", CHEST_STRAP, TWO_BEATS_AT_120)
        received.append(json.loads(socket_client.recv()))
        while received[-1]["type"] != "sample":
            received.append(json.loads(socket_client.recv()))
        sample = received[-1]
        self.assertEqual((sample["bpm"], sample["rrIntervalsMs"], sample["deviceId"]),
                         (120, [500, 500], CHEST_STRAP))

        if not wait_for(lambda: any(e["type"] == "sample" for e in self.events(stream_file))):
            self.fail(f"the event stream read {stream_file.read_text()!r}")
        self.assertEqual([e for e in self.events(stream_file) if e["type"] == "sample"], [sample])
        self.assertTrue(stream_file.read_text().startswith("retry: 2000\n\n"))

        self.bluez.control("notify", CHEST_STRAP, AT_90)
        self.assertEqual(json.loads(socket_client.recv())["bpm"], 90)
        latest = json.loads(self.curl("/latest.json")[2])
        self.assertEqual((latest["link"]["connected"], latest["sample"]["bpm"],
                          latest["sample"]["rrIntervalsMs"], latest["samplesReceived"]),
                         (True, 90, [], 2))
        if not wait_for(lambda: json.loads(self.curl("/latest.json")[2])["batteryLevel"] == 86):
            self.fail("the battery the page read never reached the feed")

        status, headers, metrics = self.curl("/metrics")
        self.assertEqual(status, 200)
        self.assertTrue(headers["content-type"].startswith("text/plain; version=0.0.4"))
        for line in ["vantrel_heart_rate_bpm 90", "vantrel_rr_interval_milliseconds 500",
                     "vantrel_battery_level_percent 86",
                     "vantrel_sensor_connected 1", "vantrel_samples_received_total 2",
                     "# TYPE vantrel_samples_received_total counter"]:
            self.assertIn(line, metrics.splitlines())

    def test_3_the_overlay_shows_the_live_value_in_chromium(self):
        page = ChromiumPage()
        self.addCleanup(page.close)
        page.navigate(self.base + "/overlay")
        shown = lambda: page.evaluate(  # noqa: E731
            "document.querySelector('.floating-bpm strong')?.textContent ?? null")
        if not wait_for(lambda: shown() == "90", timeout=20):
            self.fail(f"the overlay shows {shown()!r}, not the live 90")
        self.assertEqual(page.evaluate("document.querySelector('.floating-status')?.textContent"),
                         "LIVE")
        self.bluez.control("notify", CHEST_STRAP, "00 6e")
        if not wait_for(lambda: shown() == "110"):
            self.fail(f"the overlay shows {shown()!r} after 110 was sent")
        self.assertEqual(page.evaluate("getComputedStyle(document.body).backgroundColor"),
                         "rgba(0, 0, 0, 0)")
        if SHOTS:
            for name, background in [("overlay-dark.png", (24, 26, 32)),
                                     ("overlay-light.png", (240, 240, 236))]:
                page.screenshot(pathlib.Path(SHOTS) / name, background)

    def test_4_requests_from_elsewhere_or_that_would_change_something_are_refused(self):
        cases = [
            ("a foreign Host (DNS rebinding)", "/latest.json",
             ["-H", f"Host: attacker.example:{self.port}"], 403),
            ("the right name on another port", "/latest.json", ["-H", "Host: localhost:1"], 403),
            ("a page of a site not listed", "/events", ["-H", "Origin: https://elsewhere.example"],
             403),
            ("a POST", "/latest.json", ["-X", "POST", "-d", "x"], 405),
            ("a DELETE", "/metrics", ["-X", "DELETE"], 405),
            ("an unknown path", "/settings", [], 404),
        ]
        for what, path, options, wanted in cases:
            with self.subTest(what):
                status, headers, _ = self.curl(path, *options)
                self.assertEqual(status, wanted)
                self.assertNotIn("access-control-allow-origin", headers)
        self.assertEqual(self.curl("/latest.json", "-X", "POST")[1]["allow"], "GET")

        for host in [f"localhost:{self.port}", f"[::1]:{self.port}"]:
            with self.subTest(host=host):
                self.assertEqual(self.curl("/metrics", "-H", f"Host: {host}")[0], 200)
        status, headers, _ = self.curl("/latest.json", "-H", f"Origin: {DASHBOARD}")
        self.assertEqual((status, headers["access-control-allow-origin"]), (200, DASHBOARD))
        with self.assertRaises(websocket.WebSocketBadStatusException):
            websocket.create_connection(f"ws://127.0.0.1:{self.port}/ws",
                                        origin="https://elsewhere.example", timeout=10)

    def test_5_requests_beyond_the_bounds_are_cut_off(self):
        with socket.create_connection(("127.0.0.1", self.port), timeout=10) as client:
            head = (f"GET /latest.json HTTP/1.1\r\nHost: 127.0.0.1:{self.port}\r\n"
                    + "".join(f"X-Filler-{i}: {'x' * 1000}\r\n" for i in range(70)) + "\r\n")
            try:
                client.sendall(head.encode())
                answer = client.recv(64)
            except ConnectionResetError:
                answer = b""
            self.assertEqual(answer, b"", "a 70 KiB request head was answered")

        idle = []
        try:
            for _ in range(256):
                idle.append(socket.create_connection(("127.0.0.1", self.port), timeout=10))
            if not wait_for(lambda: self.curl("/latest.json")[0] == 503):
                self.fail("a connection past 256 open ones was served")
        finally:
            for client in idle:
                client.close()
        if not wait_for(lambda: self.curl("/latest.json")[0] == 200):
            self.fail("the feed stayed refusing once the connections closed")

    def test_6_a_port_another_program_holds_is_told_beside_the_switch(self):
        with socket.socket() as holder:
            holder.bind(("127.0.0.1", 0))
            holder.listen()
            taken = holder.getsockname()[1]
            self.turn_feed_on(taken)
            wanted = {"running": False, "error": f"端口 {taken} 已被其他程序占用，请换一个端口"}
            if not wait_for(lambda: self.feed_state() == wanted):
                self.fail(f"the feed is {self.feed_state()}")
        self.turn_feed_on(self.port)
        if not wait_for(lambda: self.feed_state() == {"running": True, "error": None}):
            self.fail(f"the feed is {self.feed_state()} back on its own port")
        self.assertEqual(self.curl("/latest.json")[0], 200)


if __name__ == "__main__":
    test_main(sys.modules[__name__])
