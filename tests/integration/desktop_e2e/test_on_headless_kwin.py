"""The real executable in a KDE Plasma Wayland session: headless KWin, KDE's own compositor, and
the XWayland it starts. The windows go through XWayland, where, live against the simulated
sensor, the floating card lands beside the main window, stays above it (read from the X server,
not from the app), is painted, and follows the pointer KWin moves; the tray icon shows the rate
to a StatusNotifier host, as Plasma's panel hosts it natively, and closing the main window then
leaves the card live. Without a tray host a second start brings the first one's window back
with the focus, and closing the main window ends the application. With GDK_BACKEND=wayland set by
the user the windows are native and the card an overlay layer surface."""

import pathlib
import sys
import unittest

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parent))
from headless_kwin import HeadlessKWin, installed  # noqa: E402
from on_xwayland_cases import (LiveWithTheCard, OnTheDesktop, WithoutATrayHost,  # noqa: E402
                               WithGdkBackendWayland, skip_module_without)
from webdriver import test_main  # noqa: E402

APP = None
SHOTS = None


def setUpModule():
    skip_module_without(installed(), "kwin-wayland or xwayland is not installed "
                                     "(scripts/setup.sh installs both)")
    kwin = HeadlessKWin()
    unittest.addModuleCleanup(kwin.stop)
    OnTheDesktop.desktop, OnTheDesktop.app, OnTheDesktop.shots = kwin, APP, SHOTS


class LiveOnKWin(LiveWithTheCard, unittest.TestCase):
    pass


class OnKWinWithoutATrayHost(WithoutATrayHost, unittest.TestCase):
    pass


class WithTheUsersOwnBackend(WithGdkBackendWayland, unittest.TestCase):
    # KWin offers layer-shell: the card is an overlay surface there, and the log says so.
    native_card = "[display] native Wayland windows: the floating card is an overlay layer surface"


if __name__ == "__main__":
    test_main(sys.modules[__name__])
