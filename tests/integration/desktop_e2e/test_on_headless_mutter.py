"""The real executable in a GNOME Wayland session: headless Mutter, GNOME's own compositor, and
the XWayland it starts. By default the windows go through XWayland, where, live against the
simulated sensor, the floating card lands beside the main window, stays above it (read from the
X server, not from the app), is painted, and follows the pointer that drags it; a GDK_BACKEND the
user set is kept. A second start brings the first one's window back; without a tray host
(default GNOME), closing the main window ends the application."""

import pathlib
import shutil
import sys
import unittest

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parent))
from headless_mutter import HeadlessMutter  # noqa: E402
from on_xwayland_cases import (LiveWithTheCard, OnTheDesktop, WithoutATrayHost,  # noqa: E402
                               WithGdkBackendWayland, skip_module_without)
from webdriver import test_main  # noqa: E402

APP = None
SHOTS = None


def setUpModule():
    skip_module_without(shutil.which("mutter") and shutil.which("Xwayland"),
                        "mutter or xwayland is not installed (scripts/setup.sh installs both)")
    mutter = HeadlessMutter()
    unittest.addModuleCleanup(mutter.stop)
    OnTheDesktop.desktop, OnTheDesktop.app, OnTheDesktop.shots = mutter, APP, SHOTS


class ByDefault(LiveWithTheCard, unittest.TestCase):
    pass


class OnGnomeWithoutATrayHost(WithoutATrayHost, unittest.TestCase):
    pass


class WithTheUsersOwnBackend(WithGdkBackendWayland, unittest.TestCase):
    # Mutter offers no layer-shell: the card is a normal window there, and the log says so.
    native_card = "[display] native Wayland windows without layer-shell"


if __name__ == "__main__":
    test_main(sys.modules[__name__])
