"""The Debian package as a user's machine gets it: made by CPack from this build, passed by
lintian, its desktop entry and AppStream metadata valid, and once unpacked a binary that runs
from the unpacked tree. Its dependencies are what dpkg-shlibdeps read from the binary."""

import argparse
import os
import pathlib
import re
import shutil
import subprocess
import sys
import tempfile
import unittest

BUILD = None
PACKAGE = "vantrel-desktop"


def run(*command, **options):
    return subprocess.run(command, capture_output=True, text=True, **options)


class TheDebianPackage(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.work = pathlib.Path(tempfile.mkdtemp(prefix="vantrel-package-"))
        cls.addClassCleanup(shutil.rmtree, cls.work, ignore_errors=True)
        made = run("cpack", "-G", "DEB", "--config", str(BUILD / "CPackConfig.cmake"),
                   "-B", str(cls.work / "out"))
        if made.returncode != 0:
            raise AssertionError(f"cpack failed:\n{made.stdout}\n{made.stderr}")
        debs = list((cls.work / "out").glob("*.deb"))
        if len(debs) != 1:
            raise AssertionError(f"cpack made {debs}, not one package")
        cls.deb = debs[0]
        cls.root = cls.work / "root"
        subprocess.run(["dpkg-deb", "-x", str(cls.deb), str(cls.root)], check=True)

    def field(self, name):
        return run("dpkg-deb", "-f", str(self.deb), name, check=True).stdout.strip()

    def test_is_named_for_its_version_and_architecture(self):
        version = self.field("Version")
        architecture = run("dpkg", "--print-architecture", check=True).stdout.strip()
        self.assertEqual(self.deb.name, f"{PACKAGE}_{version}_{architecture}.deb")
        self.assertEqual(self.field("Package"), PACKAGE)

    def test_lintian_finds_no_errors(self):
        checked = run("lintian", "--fail-on", "error", "--tag-display-limit", "0", str(self.deb))
        self.assertEqual(checked.returncode, 0, checked.stdout + checked.stderr)

    def test_desktop_entry_and_appstream_metadata_are_clean(self):
        entry = self.root / "usr/share/applications/com.vantrel.desktop.desktop"
        validated = run("desktop-file-validate", str(entry))
        self.assertEqual((validated.returncode, validated.stdout + validated.stderr), (0, ""))

        metainfo = self.root / "usr/share/metainfo/com.vantrel.desktop.metainfo.xml"
        validated = run("appstreamcli", "validate", "--no-net", "--pedantic", str(metainfo))
        self.assertEqual(validated.returncode, 0, validated.stdout + validated.stderr)
        issues = [line for line in validated.stdout.splitlines() if re.match(r"[EWIP]: ", line)]
        self.assertEqual(issues, [])

    def test_metainfo_names_the_binary_and_this_release(self):
        metainfo = (self.root / "usr/share/metainfo/com.vantrel.desktop.metainfo.xml").read_text()
        self.assertIn("<binary>vantrel-desktop</binary>", metainfo)
        self.assertIn("<launchable type=\"desktop-id\">com.vantrel.desktop.desktop</launchable>",
                      metainfo)
        self.assertRegex(metainfo, rf'<release version="{re.escape(self.field("Version"))}" '
                                   r'date="\d{4}-\d\d-\d\d"/>')

    def test_the_unpacked_binary_answers_its_version_without_a_display(self):
        env = {key: value for key, value in os.environ.items()
               if key not in ("DISPLAY", "WAYLAND_DISPLAY")}
        answered = run(str(self.root / "usr/bin/vantrel-desktop"), "--version", env=env,
                       timeout=30)
        self.assertEqual((answered.returncode, answered.stdout, answered.stderr),
                         (0, f"{PACKAGE} {self.field('Version')}\n", ""))

    def test_depends_names_the_toolkit_web_engine_and_dbus_libraries(self):
        depends = {re.split(r"[ (]", alternative.strip())[0]
                   for dependency in self.field("Depends").split(",")
                   for alternative in dependency.split("|")}
        for runtime in ("libgtk-3-0", "libwebkit2gtk-4.1-0", "libsdbus-c++1", "libc6"):
            self.assertIn(runtime, depends)

    def test_installs_the_program_its_entry_icons_metadata_manual_and_notices(self):
        listed = run("dpkg-deb", "-c", str(self.deb), check=True).stdout
        installed = {line.split()[-1].lstrip(".") for line in listed.splitlines()}
        for path in ("/usr/bin/vantrel-desktop",
                     "/usr/share/applications/com.vantrel.desktop.desktop",
                     "/usr/share/icons/hicolor/scalable/apps/vantrel-desktop.svg",
                     "/usr/share/icons/hicolor/32x32/apps/vantrel-desktop.png",
                     "/usr/share/icons/hicolor/128x128/apps/vantrel-desktop.png",
                     "/usr/share/icons/hicolor/256x256/apps/vantrel-desktop.png",
                     "/usr/share/metainfo/com.vantrel.desktop.metainfo.xml",
                     "/usr/share/man/man1/vantrel-desktop.1.gz",
                     "/usr/share/doc/vantrel-desktop/copyright",
                     "/usr/share/doc/vantrel-desktop/changelog.gz"):
            self.assertIn(path, installed)
        manual = run("man", "-l", str(self.root / "usr/share/man/man1/vantrel-desktop.1.gz"),
                     env={**os.environ, "MANWIDTH": "100"}, check=True).stdout
        self.assertIn("--hidden", manual)


def main():
    global BUILD
    parser = argparse.ArgumentParser()
    parser.add_argument("--build", required=True, type=pathlib.Path)
    options, rest = parser.parse_known_args()
    BUILD = options.build
    unittest.main(argv=[sys.argv[0], *rest], verbosity=2)


if __name__ == "__main__":
    main()
