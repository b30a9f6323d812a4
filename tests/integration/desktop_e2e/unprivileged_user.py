"""A test that must run as an unprivileged user, as a desktop session does (sway refuses root).

Started as root, run_as_an_unprivileged_user() runs the test again, from the start, as that user.
A checkout that user cannot read (a clone in root's home) is copied first: the test's and tools'
modules, the sanitizers' suppressions and the executable, into a folder every user may read,
and every path into the checkout that the test was given is turned into its copy."""

import os
import pathlib
import pwd
import shutil
import subprocess
import sys
import tempfile

# The account every Debian system has for programs that must own nothing.
UNPRIVILEGED_USER = "nobody"
CHECKOUT = pathlib.Path(__file__).resolve().parents[3]
# What the test reads from the checkout while it runs.
WHAT_THE_TEST_READS = ("tools", "tests/integration", "tests/sanitizers")


def run_as_an_unprivileged_user():
    """Started as any user but root, the test goes on as that user; the X display it was started
    on stays root's."""
    if os.geteuid() != 0:
        return
    user = pwd.getpwnam(UNPRIVILEGED_USER)
    as_user = ["/usr/bin/setpriv", f"--reuid={user.pw_uid}", f"--regid={user.pw_gid}",
               "--clear-groups"]
    environment = {key: value for key, value in os.environ.items()
                   if key not in ("DISPLAY", "XAUTHORITY")}
    arguments = [sys.executable, *sys.argv]
    sys.stdout.flush()
    sys.stderr.flush()
    if all(_can_read(as_user, path) for path in (sys.argv[0], _app(arguments))):
        os.execve(as_user[0], [*as_user, *arguments], environment)
    copy = pathlib.Path(tempfile.mkdtemp(prefix="vantrel-checkout-"))
    try:
        copy.chmod(0o755)
        arguments, environment = _into_a_readable_copy(copy, arguments, environment)
        ran = subprocess.run([*as_user, *arguments], env=environment, cwd=copy)
    finally:
        shutil.rmtree(copy, ignore_errors=True)
    raise SystemExit(ran.returncode)


def _can_read(as_user, path):
    return subprocess.run([*as_user, "/usr/bin/test", "-r", str(path)]).returncode == 0


def _app(arguments):
    return arguments[arguments.index("--app") + 1]


def _into_a_readable_copy(copy, arguments, environment):
    for part in WHAT_THE_TEST_READS:
        shutil.copytree(CHECKOUT / part, copy / part,
                        ignore=shutil.ignore_patterns("__pycache__"))
    app = pathlib.Path(_app(arguments))
    (copy / "app").mkdir()
    shutil.copy2(app, copy / "app" / app.name)
    copied = {_app(arguments): str(copy / "app" / app.name), str(CHECKOUT): str(copy)}

    def into_the_copy(text):
        for original, replacement in copied.items():
            text = text.replace(original, replacement)
        return text

    return ([into_the_copy(argument) for argument in arguments],
            {key: into_the_copy(value) for key, value in environment.items()})
