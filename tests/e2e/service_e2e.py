#!/usr/bin/python3
# The built kslm_2 with its service entries against metersim with stored single values,
# driven from outside over the accessibility bus: "Einzelwerte" lists the meter's values;
# the setup window sets the meter's clock and recording interval and reads them back. Run
# inside Xvfb and a D-Bus session:
#   scripts/with-xvfb dbus-run-session -- /usr/bin/python3 service_e2e.py KSLM_2 METERSIM WORKDIR
import datetime
import os
import sys
import time

from atspi_driver import (connected_program, find, find_all, press_without_waiting, start_metersim, start_program, stop,
                          wait_for, wait_for_node)

SINGLE_VALUES = 6


def named(role, name):
    return lambda n: n.getRoleName() == role and n.name == name


def widget(node, role, name):
    return wait_for_node("the %s %s" % (role, name), node, named(role, name))


def text_of(node):
    # None while the program is in a conversation and answers nothing.
    try:
        return node.queryText().getText(0, -1)
    except Exception:
        return None


def answer_box(app, starting):
    # The message box that shows a text starting so, answered with its OK button.
    def box():
        for label in find_all(app, lambda n: n.getRoleName() == "label", []):
            if label.name.startswith(starting):
                dialog = label.parent
                while dialog is not None and dialog.getRoleName() not in ("dialog", "alert", "application"):
                    dialog = dialog.parent
                if dialog is not None and dialog.getRoleName() != "application":
                    return (label.name, dialog)
        return None
    text, dialog = wait_for("the message " + starting, 60, box)
    ok = wait_for_node("its OK button", dialog, lambda n: n.getRoleName() == "push button" and n.name.strip() == "OK")
    press_without_waiting(ok)
    return text


def single_values(memory):
    # The values as the window shows them: the four level digits of each record, one decimal.
    values = []
    for i in range(memory[20]):
        record = memory[26 + 10 * i:36 + 10 * i]
        digits = [record[7] >> 4, record[7] & 15, record[8] >> 4, record[8] & 15]
        tenths = digits[0] * 1000 + digits[1] * 100 + digits[2] * 10 + digits[3]
        values.append("%d.%d" % (tenths // 10, tenths % 10))
    return values


def main():
    kslm2, metersim, work = sys.argv[1:4]
    memory_path = os.path.join(work, "memory.bin")
    log_path = os.path.join(work, "metersim.log")
    sim, device = start_metersim([metersim, "--data-sets", "2", "--single-values", str(SINGLE_VALUES), "--save-memory",
                                  memory_path, "--log", log_path])
    program = None
    try:
        program = start_program(kslm2, work, ["--port", device, "--service"])
        app = connected_program()
        with open(memory_path, "rb") as f:
            expected = single_values(f.read())

        press_without_waiting(widget(app, "menu item", "Einzelwerte"))
        window = wait_for("the single-values window", 120, lambda: find(
            app, lambda n: n.name == "Data Capture" and find(n, lambda c: c.getRoleName() == "table")))

        def listed():
            table = find(window, lambda n: n.getRoleName() == "table")
            cells = [c.name for c in table if c.getRoleName() == "table cell"]
            values = [cells[6 * r + 1].replace(",", ".") for r in range(SINGLE_VALUES)] if len(cells) >= 600 else []
            return (cells, values) if values and values[0] else None
        cells, values = wait_for("the stored values", 60, listed)
        print("values:", values)
        if values != expected:
            sys.exit("the window lists %s, the meter holds %s" % (values, expected))
        if cells[0] != "01" or cells[6 * 99] != "100" or cells[6 * SINGLE_VALUES + 1] != "":
            sys.exit("rows: %s" % cells[:6 * (SINGLE_VALUES + 1)])

        press_without_waiting(widget(app, "menu item", "Setup"))
        setup = wait_for("the setup window", 120, lambda: find(
            app, lambda n: n.name == "Data Logger Setup" and find(n, named("push button", "Read"))))

        press_without_waiting(widget(setup, "push button", "Adjust Meter Time To Computer Time"))
        message = answer_box(app, "Meter time updated")
        if not message.startswith("Meter time updated successfully"):
            sys.exit("clock: " + message)

        for name, value in (("Interval minutes", "00"), ("Interval seconds", "30")):
            widget(setup, "text", name).queryEditableText().setTextContents(value)
        press_without_waiting(widget(setup, "push button", "Adjust Meter Recording Interval To This Amount"))
        message = answer_box(app, "Recording Interval Setup")
        if message != "Recording Interval Setup Successfully":
            sys.exit("interval: " + message)

        # On a loaded machine the simulated meter's pseudo-terminal can miss one of the
        # read's waits, which leaves the fields empty; a user presses Read again.
        interval = widget(setup, "text", "Recording Interval:")
        for attempt in range(3):
            press_without_waiting(widget(setup, "push button", "Read"))
            deadline = time.time() + 25
            while time.time() < deadline and text_of(interval) != "00:30(mm:ss)":
                time.sleep(0.2)
            if text_of(interval) == "00:30(mm:ss)":
                break
        wait_for("the interval read back", 1, lambda: text_of(interval) == "00:30(mm:ss)")
        meter_time = text_of(widget(setup, "text", "Meter Time:"))
        clock = meter_time.split("  ")[-1]
        now = datetime.datetime.now()
        shown = datetime.datetime.combine(now.date(), datetime.datetime.strptime(clock, "%H:%M:%S").time())
        if abs((now - shown).total_seconds()) > 120:
            sys.exit("the meter's time %s is not the computer's %s" % (meter_time, now))
        print("meter time:", meter_time)

        def log():
            with open(log_path) as f:
                return f.read().splitlines()
        settings = [line for line in log() if line.startswith("set")]
        if not any(line.startswith("set clock ") for line in settings) or "set interval 00:30" not in settings:
            sys.exit("the meter was not set: %s" % settings)

        # The live link is back: the meter resumed on the main port, its frames acknowledged.
        def acknowledged():
            lines = log()
            resumed = len(lines) - 1 - lines[::-1].index("rx a")
            return lines[resumed + 1:].count("rx X") >= 3
        wait_for("frames acknowledged after the read", 60, acknowledged)
        print("ok:", settings)
    finally:
        stop(program, sim)


main()
