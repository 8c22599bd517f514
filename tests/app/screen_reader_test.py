#!/usr/bin/env python3
"""Reads the running program as a screen reader does, through the accessibility bus (AT-SPI).

Starts its own X server (a free display), window manager, D-Bus session and accessibility bus,
then the real merrivan on a fresh data folder, and walks the forms by keyboard alone: the startup
form, the main form, the search, print and report dialogs, the report browser and the about box.
On each it checks that every field, button, list and choice is exposed with its role and a name,
and the names a user must hear. On the main form a record move must announce the new values.

A machine where the accessibility bus cannot come up fails this test: it is not skipped.

usage: screen_reader_test.py MERRIVAN_PROGRAM
"""

import os
import shutil
import subprocess
import sys
import tempfile
import time

PROGRAM = os.path.abspath(sys.argv[1]) if len(sys.argv) > 1 else None
STARTED = []
FAILURES = []


def fail(message):
    FAILURES.append(message)
    print("FAIL: " + message, flush=True)


def stop_all():
    for proc in reversed(STARTED):
        if proc.poll() is None:
            proc.terminate()
            try:
                proc.wait(timeout=5)
            except subprocess.TimeoutExpired:
                proc.kill()


def start(args, env, **kwargs):
    proc = subprocess.Popen(args, env=env, **kwargs)
    STARTED.append(proc)
    return proc


def start_x(env):
    read_end, write_end = os.pipe()
    xvfb = start(["Xvfb", "-displayfd", str(write_end), "-screen", "0", "1024x768x24",
                  "-nolisten", "tcp"], env, pass_fds=(write_end,),
                 stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    os.close(write_end)
    number = b""
    with os.fdopen(read_end, "rb") as r:
        number = r.readline().strip()
    if not number:
        raise RuntimeError("Xvfb did not start")
    return ":" + number.decode()


def start_session_bus(env):
    out = subprocess.run(["dbus-daemon", "--session", "--fork", "--print-address=1",
                          "--print-pid=1"], env=env, capture_output=True, text=True, timeout=20)
    if out.returncode != 0:
        raise RuntimeError("the D-Bus session bus did not start: " + out.stderr.strip())
    address, pid = out.stdout.split("\n")[:2]
    return address.strip(), int(pid)


def xdotool(env, *args):
    subprocess.run(["xdotool"] + list(args), env=env, check=True, timeout=20)


class Reader:
    """The accessibility tree of the running program, read through pyatspi."""

    def __init__(self, pyatspi, glib):
        self.pyatspi = pyatspi
        self.glib = glib
        self.events = []
        pyatspi.Registry.registerEventListener(
            self.events.append, "object:text-changed:insert",
            "object:property-change:accessible-name")

    def pump(self, seconds):
        context = self.glib.MainContext.default()
        end = time.monotonic() + seconds
        while time.monotonic() < end:
            while context.iteration(False):
                pass
            time.sleep(0.02)

    def app(self, timeout=20):
        end = time.monotonic() + timeout
        while time.monotonic() < end:
            desktop = self.pyatspi.Registry.getDesktop(0)
            for i in range(desktop.childCount):
                a = desktop.getChildAtIndex(i)
                if a is not None and a.name == "Merrivan":
                    return a
            self.pump(0.2)
        return None

    def walk(self, node, depth=0):
        if node is None or depth > 40:
            return
        yield node
        for i in range(node.childCount):
            yield from self.walk(node.getChildAtIndex(i), depth + 1)

    def showing(self, node):
        s = node.getState()
        return s.contains(self.pyatspi.STATE_SHOWING) and s.contains(self.pyatspi.STATE_VISIBLE)

    def form(self, app, role, name, timeout=10):
        """The showing form window of that role and name (name None: any)."""
        end = time.monotonic() + timeout
        while time.monotonic() < end:
            for n in self.walk(app):
                if n.getRoleName() == role and (name is None or n.name == name) and \
                        self.showing(n):
                    return n
            self.pump(0.2)
        return None


CONTROLS = {"push button", "text", "combo box", "radio button", "check box"}

# form (as the test reaches it), its window's role and name, the controls it must name
FORMS = [
    ("startup", "frame", "Merrivan", {("push button", "OK")}),
    ("main", "frame", "Merrivan", {
        ("text", "Company Name"), ("text", "Phone Number"), ("text", "Fax Number"),
        ("text", "Address Line 1"), ("text", "Address Line 2"), ("text", "City"),
        ("text", "State"), ("text", "Zip"), ("text", "Contact Name"), ("text", "Type of Job"),
        ("text", "Contact Date"), ("text", "Follow Up Date"), ("text", "Input Date"),
        ("text", "Response"), ("push button", "Help"), ("push button", "Exit"),
        ("push button", "About"), ("push button", "Add Record"),
        ("push button", "Delete Record"), ("push button", "Beginning of Table"),
        ("push button", "Minus 10 Records"), ("push button", "Minus 1 Record"),
        ("push button", "Plus 1 Record"), ("push button", "Plus 10 Records"),
        ("push button", "End of Table"), ("push button", "Search"),
        ("push button", "Search Next..."), ("push button", "Report"), ("push button", "Print")}),
    ("search", "dialog", "Locate Value", {
        ("text", "Value"), ("combo box", "Fields"), ("push button", "OK"),
        ("push button", "Cancel"), ("push button", "Help")}),
    ("print", "dialog", "Print Records", {
        ("radio button", "All"), ("radio button", "Current Record"), ("radio button", "Range"),
        ("text", "Range From"), ("text", "Range To"), ("check box", "Yes"),
        ("push button", "OK"), ("push button", "Cancel"), ("push button", "Help")}),
    ("report dialog", "dialog", "Choose Report Type", {
        ("radio button", "All Information"), ("radio button", "Addresses"),
        ("radio button", "Phone/Fax"), ("text", "Start Date"), ("text", "End Date"),
        ("radio button", "Company"), ("radio button", "Zip Code"),
        ("radio button", "Not Followed Up"), ("push button", "OK"),
        ("push button", "Cancel"), ("push button", "Help")}),
    ("browser", "frame", "All Information", {
        ("text", "Company Name"), ("text", "Response"), ("push button", "Return"),
        ("push button", "About"), ("push button", "Help"), ("push button", "Print"),
        ("push button", "Search")}),
    ("about", "dialog", None, {("push button", "OK")}),
]

# groups of choices that must be named by their heading: form → names
GROUPS = {
    "print": {"Print", "In List Format"},
    "report dialog": {"Record Type", "Sort By", "Variables"},
}


def check_form(reader, app, key):
    _, role, name, expected = next(f for f in FORMS if f[0] == key)
    window = reader.form(app, role, name)
    if window is None:
        fail("%s: no showing %s named %r" % (key, role, name))
        return None
    found = set()
    for n in reader.walk(window):
        r = n.getRoleName()
        if r in CONTROLS and reader.showing(n):
            if not n.name:
                fail("%s: a %s without a name" % (key, r))
            found.add((r, n.name))
        if r == "panel" and key in GROUPS and n.name:
            found.add(("group", n.name))
    for want in sorted(expected - found):
        fail("%s: no %s named %r (found %s)" % (key, want[0], want[1], sorted(found)))
    for group in sorted(GROUPS.get(key, set())):
        if ("group", group) not in found:
            fail("%s: no group of choices named %r" % (key, group))
    print("ok: %s (%d named controls)" % (key, len(found)), flush=True)
    return window


def find(reader, root, role, name):
    for n in reader.walk(root):
        if n.getRoleName() == role and n.name == name:
            return n
    return None


def text_of(node):
    t = node.queryText()
    return t.getText(0, t.characterCount)


def focused(reader, app):
    for n in reader.walk(app):
        if n.getState().contains(reader.pyatspi.STATE_FOCUSED):
            return n
    return None


def main():
    if PROGRAM is None or not os.access(PROGRAM, os.X_OK):
        print("usage: screen_reader_test.py MERRIVAN_PROGRAM", file=sys.stderr)
        return 2
    work = tempfile.mkdtemp(prefix="merrivan-a11y-")
    env = dict(os.environ)
    for k in ("QT_QPA_PLATFORM", "DBUS_SESSION_BUS_ADDRESS", "AT_SPI_BUS_ADDRESS"):
        env.pop(k, None)
    env["XDG_RUNTIME_DIR"] = work
    env["HOME"] = work
    bus_pid = None
    try:
        env["DISPLAY"] = start_x(env)
        address, bus_pid = start_session_bus(env)
        env["DBUS_SESSION_BUS_ADDRESS"] = address
        os.environ.update({"DISPLAY": env["DISPLAY"], "DBUS_SESSION_BUS_ADDRESS": address,
                           "XDG_RUNTIME_DIR": work, "HOME": work})
        start(["openbox"], env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        launcher = "/usr/libexec/at-spi-bus-launcher"
        if not os.access(launcher, os.X_OK):
            fail("the accessibility bus launcher is not installed (at-spi2-core)")
            return 1
        start([launcher, "--launch-immediately"], env,
              stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        try:
            import gi
            gi.require_version("Atspi", "2.0")
            from gi.repository import GLib
            import pyatspi
        except (ImportError, ValueError) as e:
            fail("pyatspi can not be loaded (python3-pyatspi): %s" % e)
            return 1
        reader = Reader(pyatspi, GLib)

        app_env = dict(env)
        app_env.update({"QT_QPA_PLATFORM": "xcb", "QT_LINUX_ACCESSIBILITY_ALWAYS_ON": "1",
                        "QT_ACCESSIBILITY": "1", "NO_AT_BRIDGE": "0"})
        data = os.path.join(work, "data")
        os.mkdir(data)
        errors = open(os.path.join(work, "merrivan.err"), "w+")
        program = start([PROGRAM, data], app_env, stdout=subprocess.DEVNULL, stderr=errors)
        app = reader.app()
        if app is None:
            fail("the program never appeared on the accessibility bus")
            return 1

        def keys(*names, wait=0.6):
            for k in names:
                xdotool(env, "key", "--clearmodifiers", k)
                reader.pump(0.15)
            reader.pump(wait)

        check_form(reader, app, "startup")
        keys("Return", wait=1.0)
        main_form = check_form(reader, app, "main")
        if main_form is None:
            return 1

        # Two records, typed by keyboard: Insert makes a new blank record, and each record
        # takes its place in the order of Company Name.
        company = find(reader, main_form, "text", "Company Name")
        f = focused(reader, app)
        if f is None or f.name != "Company Name":
            fail("main: the focused object is %r, not the Company Name field" %
                 (None if f is None else (f.getRoleName(), f.name)))
        xdotool(env, "type", "--delay", "20", "Globex")
        keys("Insert")
        xdotool(env, "type", "--delay", "20", "Acme")
        keys("Tab", "ctrl+Home", wait=1.0)
        if find(reader, main_form, "label", "Record 1 of 2") is None:
            fail("main: no record counter reading 'Record 1 of 2'")
        del reader.events[:]
        keys("Next", wait=1.0)
        inserted = [e for e in reader.events if e.type.startswith("object:text-changed:insert")]
        if not any(e.source == company and "Globex" in str(e.any_data) for e in inserted):
            fail("main: moving to the next record did not announce Company Name 'Globex' "
                 "(events: %s)" % [(e.type, e.source.name, e.any_data) for e in inserted][:10])
        names = [e for e in reader.events if e.type.endswith("accessible-name")]
        if not any(e.source.name == "Record 2 of 2" for e in names):
            fail("main: the record counter did not announce 'Record 2 of 2'")
        if company is not None and text_of(company) != "Globex":
            fail("main: Company Name reads %r, not 'Globex'" % text_of(company))

        # The status line is a status bar, and its new message is told.
        del reader.events[:]
        keys("F1", wait=1.5)
        if not any("Loading help system" in (e.source.name or "") for e in reader.events
                   if e.type.endswith("accessible-name")):
            fail("main: the status line's message was not announced")
        keys("Escape")

        # A question box is told as it appears.
        keys("ctrl+Delete", wait=1.0)
        box = None
        for n in reader.walk(app):
            if n.getRoleName() in ("alert", "dialog") and n.name == "Confirm" and \
                    reader.showing(n):
                box = n
        if box is None:
            fail("main: the question box \"Confirm\" is not on the accessibility bus")
        keys("Escape", wait=1.0)
        if find(reader, main_form, "label", "Record 2 of 2") is None:
            fail("main: answering No to the delete question changed the record count")

        # The about box from the Help menu, by its letters.
        keys("alt+h", "a", wait=1.0)
        check_form(reader, app, "about")
        keys("Return", wait=1.0)

        keys("F3", wait=1.0)
        check_form(reader, app, "search")
        keys("Escape", wait=1.0)
        keys("F12", wait=1.0)
        check_form(reader, app, "print")
        keys("Escape", wait=1.0)
        keys("F11", wait=1.0)
        check_form(reader, app, "report dialog")
        keys("Return", wait=2.0)
        browser = check_form(reader, app, "browser")
        if browser is not None:
            # The about box, pressed as a screen reader presses a button.
            about = find(reader, browser, "push button", "About")
            if about is not None:
                about.queryAction().doAction(0)
                reader.pump(1.0)
                check_form(reader, app, "about")
                keys("Return", wait=1.0)
            keys("alt+f", "r", wait=1.5)
            if reader.form(app, "frame", "All Information", timeout=1) is not None:
                fail("browser: File, Return (Alt+F, R) left the report browser open")
        # File, Exit ends the program, cleanly (a sanitizer build reports its leaks here).
        keys("alt+f", "e", wait=0.2)
        try:
            status = program.wait(timeout=30)
            if status != 0:
                errors.seek(0)
                fail("merrivan ended with status %d: %s" % (status, errors.read()[-3000:]))
        except subprocess.TimeoutExpired:
            fail("File, Exit (Alt+F, E) did not end the program")
        return 1 if FAILURES else 0
    except Exception as e:  # a fault of the machine or of the test: fail, never skip
        fail("%s: %s" % (type(e).__name__, e))
        return 1
    finally:
        stop_all()
        if bus_pid:
            try:
                os.kill(bus_pid, 15)
            except OSError:
                pass
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    code = main()
    print("screen reader test: %s" % ("passed" if code == 0 else "FAILED"), flush=True)
    sys.exit(code)
