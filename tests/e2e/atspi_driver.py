# Driving the built program from outside over the accessibility bus, as a user would: finding
# its widgets, waiting for them and pressing them.
import os
import shutil
import subprocess
import sys
import time

import pyatspi


def find(node, pred):
    try:
        if pred(node):
            return node
        for child in node:
            if child is not None:
                found = find(child, pred)
                if found is not None:
                    return found
    except Exception:
        pass
    return None


def find_all(node, pred, out):
    try:
        if pred(node):
            out.append(node)
        for child in node:
            if child is not None:
                find_all(child, pred, out)
    except Exception:
        pass
    return out


def wait_for(what, seconds, probe):
    deadline = time.time() + seconds
    while time.time() < deadline:
        try:
            value = probe()
        except Exception:  # a window that went while it was looked at, or a busy program
            value = None
        if value:
            return value
        time.sleep(0.2)
    sys.exit("timed out waiting for " + what)


def wait_for_node(what, node, pred, seconds=120):
    # A widget is on the bus some time after its window: on a loaded machine, long after.
    return wait_for(what, seconds, lambda: find(node, pred))


def press_without_waiting(accessible):
    # The command runs for many seconds inside the call; a call that waits for its reply
    # would time out, so the press goes out as a message that wants none.
    address = subprocess.run(
        ["dbus-send", "--session", "--print-reply=literal", "--dest=org.a11y.Bus", "/org/a11y/bus",
         "org.a11y.Bus.GetAddress"], check=True, capture_output=True, text=True).stdout.strip()
    subprocess.run(
        ["dbus-send", "--bus=" + address, "--dest=" + accessible.app.bus_name, "--type=method_call", accessible.path,
         "org.a11y.atspi.Action.DoAction", "int32:0"], check=True)


def start_metersim(command, keys=False):
    # metersim on a pseudo-terminal of its own and that terminal's device, the first line it
    # prints (empty when it ended first); with keys, its standard input takes key presses.
    sim = subprocess.Popen(command, stdout=subprocess.PIPE, stdin=subprocess.PIPE if keys else None, text=True)
    return sim, sim.stdout.readline().strip()


def stop(*processes):
    # Ends what a driver started, those it got to start, in the order given.
    for process in processes:
        if process is not None:
            process.kill()
            process.wait()


def start_program(kslm2, work, args):
    # A copy in the work folder: the program keeps its temp folder beside itself. On the Xvfb
    # display: the offscreen platform of the other tests has no accessibility bus.
    shutil.copy(kslm2, os.path.join(work, "kslm_2"))
    env = dict(os.environ, QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1", XDG_CONFIG_HOME=work, LANG="C.UTF-8")
    env.pop("QT_QPA_PLATFORM", None)
    return subprocess.Popen([os.path.join(work, "kslm_2")] + args, env=env)


def connected_program(connected="Verbindung On"):
    # The program's accessible application once it has found the meter: the status bar
    # shows the scan's connected text of its language, or "On Connection", which the
    # handshake shows in every language when the scan missed a meter that a loaded
    # machine kept from answering in time.
    desktop = pyatspi.Registry.getDesktop(0)
    app = wait_for_node("the program", desktop, lambda n: n.getRoleName() == "application" and n.name == "kslm_2")
    wait_for_node("the connection", app, lambda n: n.getRoleName() == "label" and n.name in (connected, "On Connection"))
    return app


def start_window_manager():
    # Without one, no window of the display ever becomes active, so commands that act on
    # the active window find none. A small one that focuses what is under the pointer, at
    # the screen's middle, over the main window.
    return subprocess.Popen(["evilwm"], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)


def screenshot(path, node):
    # The screen cut to the node's extent.
    subprocess.run(["import", "-window", "root", path], check=True)
    e = node.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
    subprocess.run(["convert", path, "-crop", "%dx%d+%d+%d" % (e.width, e.height, max(0, e.x), max(0, e.y)),
                    "+repage", path], check=True)
