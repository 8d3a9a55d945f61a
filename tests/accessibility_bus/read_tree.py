"""Reads a program's window as a screen reader does: over a real AT-SPI bus, with pyatspi.

Run inside `dbus-run-session`:
    read_tree.py [--store=FILE.reg --kavelreg=PATH] PROGRAM CAPTION CHECK...
Starts an X server of its own (Qt's bridge runs on xcb), the accessibility bus and PROGRAM with Qt's
bridge on (on a settings store made from FILE.reg by kavelreg, if given), waits for its window named
CAPTION, prints the tree (role and name of each showing object) and fails when a showing object that
takes the focus has no name or when a check fails. The checks, in their order:
    NAME                  a showing object has this name
    value:NAME=TEXT       the object named NAME reads TEXT as its value (the Value interface's text
                          where the bridge gives one, else the object's text)
    description:NAME=TEXT the object named NAME has this description
    move:NAME=NUMBER      sets the value of the object named NAME, as a screen reader's user does,
                          and waits until an object announces a changed description
Exits 77 (skipped) when the AT-SPI packages or Xvfb are not installed.
"""

import importlib.util
import os
import shutil
import subprocess
import sys
import tempfile
import time

SKIP = 77
BUS_LAUNCHER = "/usr/libexec/at-spi-bus-launcher"

if importlib.util.find_spec("pyatspi") is None:
    print("pyatspi manquant (paquet python3-pyatspi) : test sauté")
    sys.exit(SKIP)
if not os.path.exists(BUS_LAUNCHER):
    print("bus d'accessibilité manquant (paquet at-spi2-core) : test sauté")
    sys.exit(SKIP)
if shutil.which("Xvfb") is None:
    print("Xvfb manquant (paquet xvfb) : test sauté")
    sys.exit(SKIP)


def start_x_server():
    """An Xvfb on the first free display, which it names itself: no race with other servers. It
    keeps running when its last client leaves: a reset would refuse the program meanwhile."""
    read_end, write_end = os.pipe()
    server = subprocess.Popen(["Xvfb", "-displayfd", str(write_end), "-screen", "0", "1024x768x24",
                               "-nolisten", "tcp", "-noreset"], pass_fds=(write_end,),
                              stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    os.close(write_end)
    with os.fdopen(read_end) as answer:
        display = answer.readline().strip()
    return server, ":" + display


def find_window(pyatspi, caption, deadline):
    while time.time() < deadline:
        desktop = pyatspi.Registry.getDesktop(0)
        for app in desktop:
            if app is None:
                continue
            for window in app:
                if window is not None and window.name == caption:
                    return window
        time.sleep(0.2)
    return None


def walk(pyatspi, node, depth, lines, faults):
    try:
        states = node.getState()
        if not states.contains(pyatspi.STATE_SHOWING):
            return
        role = node.getRoleName()
        name = node.name or ""
    except Exception:  # an object gone while walking is no fault of the window
        return
    lines.append("%s%s : %s" % ("  " * depth, role, name))
    if states.contains(pyatspi.STATE_FOCUSABLE) and not name.strip() and role not in (
            "table cell", "list item", "tree item"):
        faults.append("sans nom : %s" % role)
    if role in ("table", "tree table", "tree", "list"):
        return  # the rows are the list's contents, not controls
    for child in node:
        if child is not None:
            walk(pyatspi, child, depth + 1, lines, faults)


def find_named(pyatspi, node, name):
    """The first showing object named name under node, depth first."""
    try:
        if not node.getState().contains(pyatspi.STATE_SHOWING):
            return None
        if node.name == name:
            return node
    except Exception:
        return None
    for child in node:
        if child is not None:
            found = find_named(pyatspi, child, name)
            if found is not None:
                return found
    return None


def value_text(node):
    """What a screen reader reads as the object's value."""
    from gi.repository import Atspi
    try:
        text = Atspi.Value.get_text(node)
        if text:
            return text
    except Exception:  # a bridge without the value's text
        pass
    try:
        return node.queryText().getText(0, -1)
    except NotImplementedError:
        return None


def wait_for(pyatspi, seen, deadline):
    from gi.repository import GLib
    context = GLib.MainContext.default()
    while not seen and time.time() < deadline:
        while context.iteration(False):
            pass
        time.sleep(0.05)
    return bool(seen)


def run_check(pyatspi, window, check, descriptions):
    """None when the check holds, else what went wrong."""
    kind, _, rest = check.partition(":")
    name, _, wanted = rest.partition("=")
    node = find_named(pyatspi, window, name)
    if node is None:
        return "absent : %s" % name
    if kind == "value":
        got = value_text(node)
    elif kind == "description":
        got = node.description
    else:  # move
        descriptions.clear()
        node.queryValue().currentValue = float(wanted)
        if not wait_for(pyatspi, descriptions, time.time() + 10):
            return "aucune description changée après %s" % check
        return None
    if got != wanted:
        return "%s : « %s » au lieu de « %s »" % (check.split("=")[0], got, wanted)
    return None


def main():
    args = sys.argv[1:]
    options = {}
    while args and args[0].startswith("--"):
        key, _, val = args.pop(0)[2:].partition("=")
        options[key] = val
    program, caption, checks = args[0], args[1], args[2:]
    expected = [c for c in checks if not c.startswith(("value:", "description:", "move:"))]
    actions = [c for c in checks if c not in expected]
    x_server, display = start_x_server()
    os.environ["DISPLAY"] = display
    os.environ.pop("XAUTHORITY", None)
    launcher = subprocess.Popen([BUS_LAUNCHER, "--launch-immediately"],
                                stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    import pyatspi  # after DISPLAY: it looks for the bus on the display first
    home = tempfile.TemporaryDirectory()
    env = dict(os.environ, QT_ACCESSIBILITY="1", QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1",
               QT_QPA_PLATFORM="xcb", HOME=home.name, XDG_DATA_HOME=home.name,
               SOLVANE_REGISTRY=os.path.join(home.name, "registry.db"),
               SOLVANE_UPDATE_MIRROR="http://127.0.0.1:9/", SOLVANE_UPDATE_SERVER="http://127.0.0.1:9/")
    if "store" in options:
        subprocess.run([options["kavelreg"], "import", options["store"]], env=env, check=True)
    descriptions = []
    if any(c.startswith("move:") for c in actions):
        pyatspi.Registry.registerEventListener(descriptions.append,
                                               "object:property-change:accessible-description")
    child = subprocess.Popen([program], env=env)
    try:
        window = find_window(pyatspi, caption, time.time() + 30)
        if window is None:
            print("fenêtre « %s » introuvable sur le bus d'accessibilité" % caption)
            return 1
        time.sleep(0.5)  # let the first page finish building
        lines, faults = [], []
        walk(pyatspi, window, 0, lines, faults)
        print("\n".join(lines))
        names = {line.split(" : ", 1)[1] for line in lines}
        faults += ["absent : %s" % name for name in expected if name not in names]
        for check in actions:
            fault = run_check(pyatspi, window, check, descriptions)
            print("%s : %s" % (check, fault or "bon"))
            if fault:
                faults.append(fault)
        for fault in faults:
            print(fault)
        return 1 if faults else 0
    finally:
        child.terminate()
        child.wait(10)
        launcher.terminate()
        launcher.wait(10)
        x_server.terminate()
        x_server.wait(10)


if __name__ == "__main__":
    sys.exit(main())
