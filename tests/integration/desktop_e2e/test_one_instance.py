"""The real executable started more than once on one desktop: a window manager and a private
session bus with a simulated panel, under Xvfb. A later start hands over to the running instance
and ends; an instance that crashed leaves no name behind; without a session bus each start runs
on its own."""

import os
import pathlib
import signal
import subprocess
import sys
import unittest

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parent))
sys.path.insert(0, str(pathlib.Path(__file__).resolve().parents[1] / "tray_e2e"))
sys.path.insert(0, str(pathlib.Path(__file__).resolve().parents[3] / "tools" / "e2e"))
import desktop  # noqa: E402
from desktop import SimulatedPanel, WindowManager, wait_for  # noqa: E402
from launch_feedback import LaunchFeedback  # noqa: E402
from running_app import RunningApp, without_session_bus  # noqa: E402
from webdriver import test_main  # noqa: E402

APP = None
APPLICATION_ID = "com.vantrel.desktop"

# An instance in its last moment: it still owns the name, and whatever it is asked, it ends,
# without answering or with the error named (the bus's answer once the name has gone).
ENDING_INSTANCE = """
import os, sys, dbus, dbus.bus, dbus.lowlevel
from dbus.mainloop.glib import DBusGMainLoop
from gi.repository import GLib
DBusGMainLoop(set_as_default=True)
bus = dbus.bus.BusConnection(sys.argv[1])
bus.request_name(sys.argv[2], dbus.bus.NAME_FLAG_DO_NOT_QUEUE)
def on_message(_, message):
    if message.get_type() == dbus.lowlevel.MESSAGE_TYPE_METHOD_CALL:
        if sys.argv[3]:
            bus.release_name(sys.argv[2])
            bus.send_message(dbus.lowlevel.ErrorMessage(message, sys.argv[3], "gone"))
            bus.flush()
        os._exit(0)
bus.add_message_filter(on_message)
print("owning", flush=True)
GLib.MainLoop().run()
"""


def setUpModule():
    window_manager = WindowManager()
    unittest.addModuleCleanup(window_manager.stop)


class OneDesktop(unittest.TestCase):
    """A session bus with a panel, so that the first instance outlives its main window."""

    def setUp(self):
        self.panel = SimulatedPanel()
        self.addCleanup(self.panel.stop)
        self.panel.start_watcher()

    def start(self, env=None, args=()):
        app = RunningApp(APP, env or self.panel.env(), args)
        self.addCleanup(app.stop)
        return app

    def first_instance(self):
        first = self.start()
        window = first.main_window()
        self.assertIsNotNone(window, "the first start shows no main window:\n" + first.output())
        self.assertTrue(wait_for(lambda: self.name_owner() == first.pid))
        return first, window

    def name_owner(self):
        if APPLICATION_ID not in self.panel.bus_names():
            return None
        return self.panel.owner_pid(APPLICATION_ID)

    def assert_hands_over(self):
        later = self.start()
        self.assertEqual(later.ended_with(30), 0, "the later start did not end by itself:\n" +
                         later.output())
        return later

    def assert_in_front(self, window):
        self.assertTrue(wait_for(lambda: desktop.is_on_screen(window)))
        self.assertTrue(wait_for(lambda: desktop.active_window() == window))
        self.assertEqual(desktop.stacking_order()[-1], window)


class ALaterStart(OneDesktop):
    def test_brings_the_running_main_window_into_view_and_ends_with_status_zero(self):
        first, window = self.first_instance()
        ways_out_of_view = {
            "minimised": lambda: desktop.minimise(window),
            "hidden behind another window": lambda: self.cover(window),
        }
        for way, put_out_of_view in ways_out_of_view.items():
            with self.subTest(way):
                put_out_of_view()
                self.assertTrue(wait_for(lambda: desktop.active_window() != window))
                self.assert_hands_over()
                self.assert_in_front(window)
                self.assertEqual(desktop.visible_windows_of(first.pid), [window])
                self.assertEqual(self.name_owner(), first.pid)

    def test_launched_from_a_menu_ends_its_launch_feedback(self):
        # A menu or dock that starts the program shows it as busy until the program says it is
        # there: the running instance ends the feedback of the start that handed over to it.
        first, window = self.first_instance()
        desktop.minimise(window)
        self.assertTrue(wait_for(lambda: desktop.is_minimised(window)))
        feedback = LaunchFeedback(self.panel.env())
        self.addCleanup(feedback.stop)
        launch = f"vantrel-test-launch-{os.getpid()}"
        later = self.start(env={**self.panel.env(), "DESKTOP_STARTUP_ID": launch})
        self.assertEqual(later.ended_with(30), 0, later.output())
        self.assert_in_front(window)
        self.assertTrue(wait_for(lambda: f'remove: ID="{launch}"' in feedback.seen() or
                                 f"remove: ID={launch}" in feedback.seen()),
                        f"seen: {feedback.seen()}\n" + first.output()[-2000:])

    def test_builds_a_closed_main_window_again(self):
        first, window = self.first_instance()
        self.assertTrue(wait_for(lambda: desktop.active_window() == window))
        desktop.close_active_window()
        self.assertTrue(wait_for(lambda: not desktop.exists(window)))
        self.assertTrue(desktop.is_running(first.pid), "closing the main window ended the app")

        self.assert_hands_over()
        again = first.main_window()
        self.assertIsNotNone(again, "no main window came back")
        self.assertNotEqual(again, window)
        self.assert_in_front(again)

    def test_in_the_background_leaves_the_running_instance_as_it_is(self):
        first, window = self.first_instance()
        desktop.minimise(window)
        self.assertTrue(wait_for(lambda: desktop.is_minimised(window)))
        at_login = self.start(args=["--hidden"])
        self.assertEqual(at_login.ended_with(30), 0, at_login.output())
        # Nothing is asked of the running instance: its window stays where the user put it.
        self.assertFalse(wait_for(lambda: not desktop.is_minimised(window), timeout=2))
        self.assertEqual(self.name_owner(), first.pid)

    def cover(self, window):
        cover = subprocess.Popen(["xmessage", "-geometry", "1920x1080+0+0", "cover"],
                                 env=self.panel.env(), stderr=subprocess.DEVNULL)
        self.addCleanup(cover.wait)
        self.addCleanup(cover.terminate)
        self.assertTrue(wait_for(lambda: desktop.stacking_order()[-1] != window))


class AnInstanceThatCrashed(OneDesktop):
    def test_leaves_no_name_behind_and_the_next_start_runs(self):
        crashed, _ = self.first_instance()
        os.kill(crashed.pid, signal.SIGKILL)
        self.assertEqual(crashed.ended_with(10), -signal.SIGKILL)
        self.assertTrue(wait_for(lambda: self.name_owner() is None))

        next_start = self.start()
        self.assertIsNotNone(next_start.main_window(), "the next start shows no main window")
        self.assertIsNone(next_start.ended_with(1), "the next start ended")
        self.assertEqual(self.name_owner(), next_start.pid)


class AnInstanceThatIsEnding(OneDesktop):
    def test_gives_its_name_to_the_start_that_asked_it(self):
        # How the start's question ends: no answer at all, or the bus saying the name has gone.
        for answer in ("", "org.freedesktop.DBus.Error.ServiceUnknown",
                       "org.freedesktop.DBus.Error.NameHasNoOwner"):
            with self.subTest(answer=answer or "none"):
                ending = subprocess.Popen(["/usr/bin/python3", "-c", ENDING_INSTANCE,
                                           self.panel.bus_address, APPLICATION_ID, answer],
                                          stdout=subprocess.PIPE, text=True)
                self.assertEqual(ending.stdout.readline().strip(), "owning")

                start = RunningApp(APP, self.panel.env())
                try:
                    self.assertIsNotNone(start.main_window(), "the start shows no main window")
                    self.assertTrue(wait_for(lambda: self.name_owner() == start.pid),
                                    "the start runs without the name:\n" + start.output())
                finally:
                    start.stop()
                    ending.kill()
                    ending.wait()
                    ending.stdout.close()
                self.assertTrue(wait_for(lambda: self.name_owner() is None))


class WithoutASessionBus(OneDesktop):
    def test_every_start_runs_on_its_own(self):
        starts = [self.start(env=without_session_bus()) for _ in range(2)]
        for started in starts:
            self.assertIsNotNone(started.main_window(),
                                 "a start without a bus shows no window:\n" + started.output())
        self.assertTrue(all(started.process.poll() is None for started in starts))
        for started in starts:
            started.process.send_signal(signal.SIGTERM)
            self.assertEqual(started.ended_with(15), 0, started.output())


if __name__ == "__main__":
    test_main(sys.modules[__name__])
