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

    def form(self, app, role, name, timeout=20):
        """The showing form window of that role and name (name None: any)."""
        end = time.monotonic() + timeout
        while True:
            for n in self.walk(app):
                if n.getRoleName() == role and (name is None or n.name == name) and \
                        self.showing(n):
                    return n
            if time.monotonic() >= end:
                return None
            self.pump(0.2)


CONTROLS = {"push button", "text", "combo box", "radio button", "check box", "image"}

# form (as the test reaches it), its window's role and name, the controls it must name
FORMS = [
    ("startup", "frame", "Merrivan", {("push button", "OK"), ("image", "Merrivan")}),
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
    ("about", "dialog", "Merrivan", {("push button", "OK")}),
]

# groups of choices that must be named by their heading: form → names
GROUPS = {
    "print": {"Print", "In List Format"},
    "report dialog": {"Record Type", "Sort By", "Variables"},
}


# what a screen reader says of some objects beyond their names: form → (role, name, description,
# key of its press action, the label it is labelled by)
DETAILS = {
    "main": [("push button", "Exit", "Exit Merrivan", "Alt+F, E", None),
             ("push button", "About", "About Merrivan", "Alt+H, A", None),
             ("push button", "Add Record", "Insert", None, None)],
    "search": [("push button", "OK", "Begin Search", "Enter", None),
               ("combo box", "Fields", None, None, "Fields"),
               ("text", "Value", None, None, "Value")],
    "report dialog": [("push button", "Help", "Load Help system", "F1", None),
                      ("panel", "Record Type", None, None, "Record Type")],
    "browser": [("push button", "Return", "Return to Merrivan", "Alt+F, R", None)],
}


def labelled_by(reader, node):
    labels = []
    for rel in node.getRelationSet():
        if rel.getRelationType() == reader.pyatspi.RELATION_LABELLED_BY:
            labels += [rel.getTarget(i).name for i in range(rel.getNTargets())]
    return labels


def label_for(reader, window, name):
    """The names of what the label `name` labels."""
    for n in reader.walk(window):
        if n.getRoleName() == "label" and n.name == name:
            targets = []
            for rel in n.getRelationSet():
                if rel.getRelationType() == reader.pyatspi.RELATION_LABEL_FOR:
                    targets += [rel.getTarget(i).name for i in range(rel.getNTargets())]
            return targets
    return []


def check_details(reader, window, key):
    for role, name, description, press_key, label in DETAILS.get(key, []):
        node = find(reader, window, role, name)
        if node is None:
            continue  # check_form has said so
        if description is not None and node.description != description:
            fail("%s: %s %r is described as %r, not %r" % (key, role, name, node.description,
                                                          description))
        if press_key is not None:
            action = node.queryAction()
            keys = [action.getKeyBinding(i) for i in range(action.nActions)]
            if press_key not in keys:
                fail("%s: %s %r has the keys %r, not %r" % (key, role, name, keys, press_key))
        if label is not None:
            by = labelled_by(reader, node)
            if label not in by and name not in label_for(reader, window, label):
                fail("%s: %s %r is not related to its label %r (labelled by %r)" % (
                    key, role, name, label, by))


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
    check_details(reader, window, key)
    print("ok: %s (%d named controls)" % (key, len(found)), flush=True)
    return window


def eventually(reader, predicate, timeout=20):
    """True once predicate() holds, pumping the bus meanwhile; False after `timeout` seconds."""
    end = time.monotonic() + timeout
    while not predicate():
        if time.monotonic() > end:
            return False
        reader.pump(0.1)
    return True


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
        # The program's window must be mapped under a running window manager, or it is never
        # made the active window (and then no menu opens by its letter).
        end = time.monotonic() + 20
        while "window id" not in subprocess.run(
                ["xprop", "-root", "_NET_SUPPORTING_WM_CHECK"], env=env, capture_output=True,
                text=True, timeout=10).stdout:
            if time.monotonic() > end:
                raise RuntimeError("the window manager (openbox) did not start")
            time.sleep(0.05)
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
        if not eventually(reader, lambda: company is not None and company.getState().contains(
                pyatspi.STATE_FOCUSED)):
            f = focused(reader, app)
            fail("main: the focused object is %r, not the Company Name field" %
                 (None if f is None else (f.getRoleName(), f.name)))
        xdotool(env, "type", "--delay", "20", "Globex")
        keys("Insert")
        xdotool(env, "type", "--delay", "20", "Acme")
        keys("Tab", "ctrl+Home", wait=0.3)
        if not eventually(reader, lambda: find(reader, main_form, "label", "Record 1 of 2")):
            fail("main: no record counter reading 'Record 1 of 2'")
        del reader.events[:]
        keys("Next", wait=0.3)

        def said(e):
            """The name an accessible-name change told (the event's own, not the name now)."""
            return e.any_data if isinstance(e.any_data, str) else (e.source.name or "")

        def announced(kind, test):
            return lambda: any(e.type.startswith(kind) and test(e) for e in reader.events)
        if not eventually(reader, announced("object:text-changed:insert", lambda e: (
                e.source == company and "Globex" in str(e.any_data)))):
            fail("main: moving to the next record did not announce Company Name 'Globex' "
                 "(events: %s)" % [(e.type, e.source.name, e.any_data)
                                   for e in reader.events][:10])
        if not eventually(reader, announced("object:property-change:accessible-name",
                                            lambda e: said(e) == "Record 2 of 2")):
            fail("main: the record counter did not announce 'Record 2 of 2'")
        if company is not None and text_of(company) != "Globex":
            fail("main: Company Name reads %r, not 'Globex'" % text_of(company))

        # The status line is a status bar, and its new message is told: typing undone by Esc.
        del reader.events[:]
        xdotool(env, "type", "--delay", "20", "x")
        keys("Escape", wait=0.3)
        if not eventually(reader, announced("object:property-change:accessible-name", lambda e: (
                "Changes to this record undone." in said(e)))):
            fail("main: the status line's message was not announced")
        if company is not None and text_of(company) != "Globex":
            fail("main: Esc left Company Name reading %r, not 'Globex'" % text_of(company))

        def menu(letter, title, item, shows):
            """Opens a menu by its letter and, once its item `shows` is showing, chooses an
            item by its letter."""
            keys("alt+" + letter, wait=0.2)
            if not eventually(reader, shown(("menu item",), shows)):
                fail("Alt+%s did not open the %s menu" % (letter.upper(), title))
            keys(item, wait=0.3)

        def shown(role, name):
            return lambda: any(n.getRoleName() in role and n.name == name and reader.showing(n)
                               for n in reader.walk(app))

        def gone(role, name):
            return lambda: not shown(role, name)()

        # A question box is told as it appears.
        keys("ctrl+Delete", wait=0.3)
        if not eventually(reader, shown(("alert", "dialog"), "Confirm")):
            fail("main: the question box \"Confirm\" is not on the accessibility bus")
        keys("Escape", wait=0.3)
        eventually(reader, gone(("alert", "dialog"), "Confirm"))
        if find(reader, main_form, "label", "Record 2 of 2") is None:
            fail("main: answering No to the delete question changed the record count")

        # The about box from the Help menu, by its letters.
        menu("h", "Help", "a", "About Merrivan...")
        if check_form(reader, app, "about") is not None:
            keys("Return", wait=0.3)
            eventually(reader, lambda: reader.form(app, "dialog", None, timeout=0) is None)

        # Each dialog by its key, and away again (Esc is Cancel).
        for key, form, title in (("F3", "search", "Locate Value"),
                                 ("F12", "print", "Print Records")):
            keys(key, wait=0.3)
            if check_form(reader, app, form) is not None:
                keys("Escape", wait=0.3)
                if not eventually(reader, gone(("dialog",), title)):
                    fail("%s: Esc did not close the dialog" % form)
        # A search by keyboard: the value, Enter, and the found record is told.
        keys("F3", wait=0.3)
        if reader.form(app, "dialog", "Locate Value") is not None:
            del reader.events[:]
            xdotool(env, "type", "--delay", "20", "Acme")
            keys("Return", wait=0.3)
            if not eventually(reader, announced("object:property-change:accessible-name",
                                                lambda e: said(e) == "Record 1 of 2")):
                fail("search: finding 'Acme' did not announce 'Record 1 of 2'")
            eventually(reader, gone(("dialog",), "Locate Value"))

        keys("F11", wait=0.3)
        check_form(reader, app, "report dialog")
        keys("Return", wait=0.3)
        browser = check_form(reader, app, "browser")
        if browser is not None:
            # The about box, pressed as a screen reader presses a button.
            about = find(reader, browser, "push button", "About")
            if about is not None:
                about.queryAction().doAction(0)
                reader.pump(0.3)
                if check_form(reader, app, "about") is not None:
                    keys("Return", wait=0.3)
                    eventually(reader, lambda: reader.form(app, "dialog", None,
                                                           timeout=0) is None)
            menu("f", "File", "r", "Return")
            if not eventually(reader, gone(("frame",), "All Information")):
                fail("browser: File, Return (Alt+F, R) left the report browser open")
        # File, Exit ends the program, cleanly (a sanitizer build reports its leaks here). The
        # item is chosen as a screen reader chooses it: Qt keeps a key still on its way to the
        # accessibility bus when the program ends, and a sanitizer would count that against us.
        keys("alt+f", wait=0.2)
        if not eventually(reader, shown(("menu item",), "Exit")):
            fail("Alt+F did not open the File menu")
        else:
            reader.pump(0.5)
            for n in reader.walk(app):
                if n.getRoleName() == "menu item" and n.name == "Exit" and reader.showing(n):
                    try:
                        n.queryAction().doAction(0)
                    except Exception:  # the program may end before it answers
                        pass
                    break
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
