#!/usr/bin/python3
"""Drives kslm_2 against metersim as a user would, over the accessibility bus: an online
run of COUNT readings at RATE seconds, started from the menu and set up in its dialog, then
"Daten Export" to the clipboard, then the readings saved as a graph file through the start
question. Writes one JSON object to --result: the live graph window's fields and the
clipboard text (standard output is the session daemons' as well).

Run inside a display and a session bus, e.g.
  scripts/with-xvfb dbus-run-session -- /usr/bin/python3 online_run.py \\
      --kslm2 build/src/app/kslm_2 --metersim build/src/sim/metersim --graph-file /tmp/run.ghf \\
      --result /tmp/run.json
With --screenshots DIR it also saves DIR/online-setup.png (the set-up dialog) and
DIR/online-run.png (the main window after the run).
"""

import argparse
import json
import os
import subprocess
import sys
import tempfile
import time

import pyatspi
from gi.repository import Gio, GLib

from atspi_driver import start_metersim, stop


class Failure(Exception):
    pass


def wait_for(what, probe, timeout=120.0, step=0.1):
    deadline = time.monotonic() + timeout
    while time.monotonic() < deadline:
        try:
            found = probe()
        except Exception:  # the tree changes under our feet while windows come and go
            found = None
        if found:
            return found
        time.sleep(step)
    raise Failure("timed out waiting for " + what)


def walk(node):
    yield node
    for child in node:
        if child is not None:
            yield from walk(child)


def find(root, role, name=None, test=None):
    for node in walk(root):
        if node.getRoleName() == role and (name is None or node.name.strip() == name) and (test is None or test(node)):
            return node
    return None


def found(root, role, name=None, test=None):
    """The node once it is on the bus: on a loaded machine, some time after its window."""
    return wait_for("%s %s" % (role, name or ""), lambda: find(root, role, name, test))


def enabled(node):
    return node.getState().contains(pyatspi.STATE_ENABLED)


def text_of(node):
    return node.queryText().getText(0, -1)


class Bus:
    """Actions sent without waiting for the reply: one that opens a modal dialog would
    otherwise block until the dialog closes."""

    def __init__(self):
        session = Gio.bus_get_sync(Gio.BusType.SESSION, None)
        address = session.call_sync("org.a11y.Bus", "/org/a11y/bus", "org.a11y.Bus", "GetAddress", None,
                                    GLib.VariantType("(s)"), Gio.DBusCallFlags.NONE, -1, None).unpack()[0]
        self.connection = Gio.DBusConnection.new_for_address_sync(
            address, Gio.DBusConnectionFlags.AUTHENTICATION_CLIENT | Gio.DBusConnectionFlags.MESSAGE_BUS_CONNECTION,
            None, None)

    def act(self, node):
        message = Gio.DBusMessage.new_method_call(node.app.bus_name, node.path, "org.a11y.atspi.Action", "DoAction")
        message.set_body(GLib.Variant("(i)", (0,)))
        message.set_flags(Gio.DBusMessageFlags.NO_REPLY_EXPECTED)
        self.connection.send_message(message, Gio.DBusSendMessageFlags.NONE)
        self.connection.flush_sync(None)


def application():
    desktop = pyatspi.Registry.getDesktop(0)
    for app in desktop:
        if app is not None and app.name == "kslm_2":
            return app
    return None


def dialog(app, title):
    return find(app, "dialog", title)


def file_dialog(app):
    """Qt's own file dialog, whatever its title: the one with a file name field."""
    return find(app, "dialog", test=lambda d: find(
        d, "label", test=lambda n: n.name.replace("&", "") in ("Dateiname:", "File name:")) is not None)


def message_box(app, starts_with):
    for node in walk(app):
        if node.getRoleName() in ("dialog", "alert") and any(
                c.getRoleName() == "label" and c.name.startswith(starts_with) for c in walk(node)):
            return node
    return None


def field_after(panel, label):
    """The text field that follows its caption in the info panel."""
    children = list(panel)
    for i, child in enumerate(children):
        if child.getRoleName() == "label" and child.name.strip() == label:
            for after in children[i + 1:]:
                if after.getRoleName() == "text":
                    return after
    raise Failure("no field after " + label)


def live_graph(app):
    return find(app, "internal frame", "Onlinemessung") or find(app, "frame", "Onlinemessung")


def screenshot(path, node=None, margin=0):
    subprocess.run(["import", "-window", "root", path], check=True)
    if node is not None:
        e = node.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
        x, y = max(0, e.x - margin), max(0, e.y - margin)
        subprocess.run(["convert", path, "-crop", "%dx%d+%d+%d" % (e.width + 2 * margin, e.height + 2 * margin, x, y),
                        "+repage", path], check=True)


def dump(node, out, depth=0):
    try:
        text = text_of(node) if "Text" in node.get_interfaces() else ""
        print("  " * depth + "%s %r %r" % (node.getRoleName(), node.name, text), file=out)
        for child in node:
            if child is not None:
                dump(child, out, depth + 1)
    except Exception as error:
        print("  " * depth + "(gone: %s)" % error, file=out)


def set_up_run(bus, app, start, count, rate):
    """The set-up dialog opened from the menu item Start and filled in; returns the dialog."""
    bus.act(start)
    setup = wait_for("the set-up dialog", lambda: dialog(app, "Real-Time Setup"))
    count_field = found(setup, "text", "Anzahl aufzunehmende Messwerte")
    # On Linux a combo box is named by its text; the dialog has one.
    rate_field = found(found(setup, "combo box"), "text")
    count_field.queryEditableText().setTextContents(count)
    rate_field.queryEditableText().setTextContents(rate)
    period = found(setup, "text", "Aufzeichnungsdauer (Info)")
    wait_for("the period", lambda: text_of(period) != "0:6:40")
    return setup


def run(args, sim):
    bus = Bus()
    app = wait_for("kslm_2 on the accessibility bus", application, 60)
    start = wait_for("Onlinemessung > Start enabled",
                     lambda: find(app, "menu item", "Start", lambda n: enabled(n) and n.parent.parent.name == "Onlinemessung"),
                     60)
    live = wait_for("the live graph window", lambda: live_graph(app))
    info = wait_for("the info panel", lambda: find(live, "label", "Datensatz").parent)

    setup = set_up_run(bus, app, start, args.count, args.rate)
    # Shown only while the meter's frames come slower than the rate, once the program has seen
    # how fast they come.
    rate_note = found(setup, "label", test=lambda n: n.name.startswith("Das Messgerät sendet")).name \
        if args.rate_note else ""
    if args.screenshots:
        time.sleep(0.5)
        screenshot(os.path.join(args.screenshots, "online-setup.png"), setup)
    bus.act(found(setup, "push button", "Start"))

    wanted = str(int(args.count))
    data_no = wait_for("the number of readings", lambda: field_after(info, "Datensatz"))
    if args.press_keys_after:
        # The meter's own keys, pressed mid-run.
        wait_for("%s readings before the keys" % args.press_keys_after,
                 lambda: text_of(data_no).isdigit() and int(text_of(data_no)) >= int(args.press_keys_after), 60)
        sim.stdin.write(args.keys + "\n")
        sim.stdin.flush()
    wait_for("%s readings" % wanted, lambda: text_of(data_no) == wanted, 30 + int(args.count) * float(args.rate.replace(",", ".")) * 2)
    wait_for("the run's end", lambda: enabled(start))
    fields = {label: text_of(field_after(info, label)) for label in ("Start Zeit", "Datensatz", "Mittel")}
    fields["Maximum"] = text_of(field_after(info, "Maximum"))
    fields["Minimum"] = text_of(field_after(info, "Minimum"))
    fields["Bewertung"] = text_of(field_after(info, "Bewertung"))
    if args.screenshots:
        time.sleep(1.0)
        screenshot(os.path.join(args.screenshots, "online-run.png"), find(app, "frame", "kslm_2"))

    # Every point, as the window holds it, through the clipboard.
    bus.act(found(live, "push button", "Daten Export"))
    copied = wait_for("the export's message", lambda: message_box(app, "Daten wurden in die Zwischenablage"))
    clipboard = subprocess.run(["xclip", "-o", "-selection", "clipboard"], capture_output=True, text=True,
                               check=True).stdout
    bus.act(found(copied, "push button", "OK"))

    # Saved through the start question: Yes, the save dialog, then the set-up cancelled.
    wait_for("the export's message to close", lambda: not message_box(app, "Daten wurden in die Zwischenablage"))
    bus.act(start)
    question = wait_for("the start question", lambda: message_box(app, "Es sind noch Daten"))
    bus.act(found(question, "push button", "Ja"))
    save = wait_for("the save dialog", lambda: file_dialog(app))
    name = wait_for("the file name field", lambda: find(
        save, "text", test=lambda n: "name" in n.name.lower() and n.getState().contains(pyatspi.STATE_EDITABLE)))
    name.queryEditableText().setTextContents(args.graph_file)
    bus.act(found(save, "push button", test=lambda n: n.name.replace("&", "") in ("Save", "Speichern")))
    setup = wait_for("the set-up dialog after saving", lambda: dialog(app, "Real-Time Setup"))
    bus.act(found(setup, "push button", "Abbrechen"))
    wait_for("the set-up dialog to close", lambda: not dialog(app, "Real-Time Setup"))
    return {"fields": fields, "clipboard": clipboard, "rateNote": rate_note}


def reopen(args):
    """The saved graph file as the program shows it when started with it."""
    app = wait_for("kslm_2 with the file on the accessibility bus", application, 60)
    opened = wait_for("the opened graph file", lambda: find(app, "internal frame", args.graph_file)
                      or find(app, "frame", args.graph_file), 60)
    info = wait_for("its info panel", lambda: find(opened, "label", "Datensatz").parent)
    return {label: text_of(field_after(info, label)) for label in ("Datensatz", "Bewertung")}


def program_environment():
    """kslm_2 on the display, on the accessibility bus, in German, with folders of its own."""
    home = tempfile.mkdtemp(prefix="kslm_2-e2e-")
    env = dict(os.environ, QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1", QT_QPA_PLATFORM="xcb", LANG="de_DE.UTF-8",
               LC_ALL="de_DE.UTF-8", XDG_CONFIG_HOME=os.path.join(home, "config"),
               XDG_DATA_HOME=os.path.join(home, "data"), XDG_RUNTIME_DIR=os.path.join(home, "runtime"))
    # A runtime folder of its own: a kslm_2 started with a file hands it to the one running
    # there, which must be this run's, not another test's.
    os.makedirs(env["XDG_RUNTIME_DIR"], mode=0o700)
    return env


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--kslm2", required=True)
    parser.add_argument("--metersim", required=True)
    parser.add_argument("--graph-file", required=True)
    parser.add_argument("--result", required=True)
    parser.add_argument("--count", default="20")
    parser.add_argument("--rate", default="0,5")
    parser.add_argument("--screenshots")
    parser.add_argument("--rate-note", action="store_true", help="the rate is faster than the meter's frames: wait for "
                        "the set-up's note on it")
    parser.add_argument("--press-keys-after", help="press the meter's own keys after this many readings")
    parser.add_argument("--keys", default="CF", help="the key letters pressed (default CF: A/C and FAST/SLOW)")
    args = parser.parse_args()

    env = program_environment()
    keys = bool(args.press_keys_after)
    sim, device = start_metersim([args.metersim] + (["--keys-on-stdin"] if keys else []), keys)
    program = None
    try:
        if not device.startswith("/dev/"):
            raise Failure("metersim gave no device")
        program = subprocess.Popen([args.kslm2, "--port", device], env=env, stdout=subprocess.DEVNULL)
        result = run(args, sim)
        if args.press_keys_after:
            program.kill()
            program.wait()
            program = subprocess.Popen([args.kslm2, args.graph_file], env=env, stdout=subprocess.DEVNULL)
            result["reopened"] = reopen(args)
        with open(args.result, "w", encoding="utf-8") as out:
            json.dump(result, out)
        return 0
    except Exception as failure:
        print("online_run.py: %s: %s" % (type(failure).__name__, failure), file=sys.stderr)
        app = application()
        if app is not None:
            dump(app, sys.stderr)
        return 1
    finally:
        stop(program, sim)


if __name__ == "__main__":
    sys.exit(main())
