#!/usr/bin/python3
# The built kslm_2 against metersim with three data sets, driven from outside over the
# accessibility bus as a user would, under a window manager so that the program's windows
# become active as on a desktop: the logger memory downloaded and saved as WORKDIR/sets.rec,
# the data-set window closed, sets.rec opened again, data set 0 saved as WORKDIR/set0.txt,
# that opened as a table and sent to a graph, and the graph saved as WORKDIR/table.ghf.
# WORKDIR/memory.bin is the meter's memory. Run inside Xvfb and a D-Bus session:
#   scripts/with-xvfb dbus-run-session -- /usr/bin/python3 files_e2e.py \
#       KSLM_2 METERSIM WORKDIR [--screenshots DIR]
# With --screenshots DIR it also saves DIR/table-window.png and DIR/table-graph.png.
import argparse
import os
import subprocess
import time

import pyatspi

from atspi_driver import (connected_program, press_without_waiting, screenshot, start_metersim, start_program,
                          start_window_manager, stop, wait_for, wait_for_node)


def role_name(role, name):
    return lambda n: n.getRoleName() == role and n.name.replace("&", "").strip() == name


def children(node):
    try:
        return [c for c in node if c is not None]
    except Exception:
        return []


def find_shallow(node, pred, depth):
    # Not into the grids: their cells are thousands of objects on the bus.
    for child in children(node):
        try:
            if pred(child):
                return child
            if depth > 1 and child.getRoleName() != "table":
                found = find_shallow(child, pred, depth - 1)
                if found is not None:
                    return found
        except Exception:
            pass
    return None


def wait_for_shallow(what, node, pred, depth):
    return wait_for(what, 120, lambda: find_shallow(node, pred, depth))


class Program:
    def __init__(self, app):
        self.app = app
        self.main = wait_for_shallow("the main window", app,
                                     lambda n: n.getRoleName() == "frame" and n.name == "kslm_2", 1)
        self.area = wait_for_shallow("its area", self.main, lambda n: n.getRoleName() == "layered pane", 1)
        self.menu_bar = wait_for_shallow("its menu bar", self.main, lambda n: n.getRoleName() == "menu bar", 1)
        self.tool_bar = wait_for_shallow("its tool bar", self.main, lambda n: n.getRoleName() == "tool bar", 1)

    def top_levels(self, role=None):
        return [n for n in children(self.app) if role is None or n.getRoleName() == role]

    def windows(self, name):
        # The child windows of that caption in the main window's area.
        return [w for w in children(self.area) if w.getRoleName() == "frame" and w.name == name]

    def menu(self, name):
        press_without_waiting(wait_for_node("the menu item " + name, self.menu_bar, role_name("menu item", name)))

    def dialog(self, test):
        for node in self.top_levels():
            if node.getRoleName() in ("dialog", "alert") and test(node):
                return node
        return None

    def titled(self, title):
        return self.dialog(lambda d: d.name == title)

    def message(self, starting):
        return self.dialog(lambda d: find_shallow(
            d, lambda n: n.getRoleName() == "label" and n.name.startswith(starting), 3) is not None)

    def press(self, dialog, caption):
        press_without_waiting(wait_for_shallow("the button " + caption, dialog, role_name("push button", caption), 4))

    def file_dialog(self):
        return self.dialog(lambda d: find_shallow(
            d, lambda n: n.getRoleName() == "label" and n.name.replace("&", "") in ("Dateiname:", "File name:"), 4))

    def choose_file(self, what, path, buttons, file_type=None):
        dialog = wait_for("the file dialog to " + what, 60, self.file_dialog)
        if file_type is not None:
            choose_file_type(dialog, file_type)
        name = wait_for("its file name field", 120, lambda: find_shallow(dialog, lambda n: n.getRoleName() == "text" and (
            "name" in n.name.lower()) and n.getState().contains(pyatspi.STATE_EDITABLE), 5))
        name.queryEditableText().setTextContents(path)
        button = wait_for("its button enabled", 120, lambda: find_shallow(dialog, lambda n: n.getRoleName() == "push button" and (
            n.name.replace("&", "") in buttons) and n.getState().contains(pyatspi.STATE_ENABLED), 5))
        press_without_waiting(button)
        wait_for("the file dialog to close", 60, lambda: not self.file_dialog())


def choose_file_type(dialog, file_type):
    # Qt's dialog lists only the files of the type chosen, and enables Open only for a name
    # it lists. Picked as from the keyboard: the list opened, down to the type, Return.
    def combo():
        for node in find_all_shallow(dialog, lambda n: n.getRoleName() == "combo box", 2):
            items = [item.name for item in children(children(node)[0])]
            if any(item.startswith(file_type) for item in items):
                return node, items
        return None
    node, items = wait_for("the file type list", 120, combo)
    wanted = next(i for i, item in enumerate(items) if item.startswith(file_type))
    # Keys that reach the list before it has the keyboard are lost: then once more.
    for attempt in range(3):
        steps = wanted - items.index(node.name)
        press_without_waiting(node)  # its first action opens the list
        wait_for("the file types shown", 120, lambda: children(children(node)[0])[0].getState().contains(
            pyatspi.STATE_SHOWING))
        time.sleep(0.5)
        keys = ["Down"] * steps if steps >= 0 else ["Up"] * -steps
        subprocess.run(["xdotool", "key", "--delay", "100"] + keys + ["Return"], check=True)
        if wait_for_quietly(10, lambda: node.name.startswith(file_type)):
            return
        subprocess.run(["xdotool", "key", "Escape"], check=True)
        wait_for("the file type list to close", 120, lambda: not children(children(node)[0])[0].getState().contains(
            pyatspi.STATE_SHOWING))
    raise SystemExit("the file type %s could not be chosen" % file_type)


def wait_for_quietly(seconds, probe):
    deadline = time.time() + seconds
    while time.time() < deadline:
        try:
            if probe():
                return True
        except Exception:
            pass
        time.sleep(0.2)
    return False


def find_all_shallow(node, pred, depth):
    found = []
    for child in children(node):
        try:
            if pred(child):
                found.append(child)
            if depth > 1 and child.getRoleName() != "table":
                found += find_all_shallow(child, pred, depth - 1)
        except Exception:
            pass
    return found


def table_of(window):
    # Inside the window's scroll area, its splitters and panels.
    return find_shallow(window, lambda n: n.getRoleName() == "table", 8)


def data_set_grid(window):
    # By its name: the graph window holds its panels in a scroll area, and other tables.
    return find_shallow(window, role_name("table", "Messreihen"), 8)


def cell(table, row, column):
    return table.queryTable().getAccessibleAt(row, column).name


def rows(table):
    return table.queryTable().nRows


def written(path):
    # The program renames a file into place once it is whole.
    return os.path.exists(path) and os.path.getsize(path) > 0


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("kslm2")
    parser.add_argument("metersim")
    parser.add_argument("work")
    parser.add_argument("--screenshots")
    args = parser.parse_args()
    work = args.work
    rec, txt, ghf = (os.path.join(work, name) for name in ("sets.rec", "set0.txt", "table.ghf"))

    sim, device = start_metersim([args.metersim, "--data-sets", "3", "--save-memory", os.path.join(work, "memory.bin")])
    manager = start_window_manager()
    program = None
    try:
        program = start_program(args.kslm2, work, ["--port", device])
        p = Program(connected_program())
        wait_for("the main window to be active", 60, lambda: p.main.getState().contains(pyatspi.STATE_ACTIVE))

        # Downloaded, then saved as a collection file: the data-set window is the active one.
        p.menu("Daten öffnen")

        def data_sets():
            for window in p.windows("Messdatenreihe"):
                grid = data_set_grid(window)
                if grid is not None and rows(grid) == 3 and cell(grid, 0, 0) == "1":
                    return window, grid
            return None
        window, grid = wait_for("three data sets in the data-set window", 120, data_sets)
        count = int(cell(grid, 0, 4))
        wait_for("the download's windows to go", 60, lambda: not p.windows("Information") and not p.top_levels("dialog"))
        p.menu("Speichern")
        p.choose_file("save the collection", rec, ("Speichern", "Save"))
        wait_for(rec, 60, lambda: written(rec))

        # Closed from the keyboard; its data sets are kept in the file.
        def closed():
            question = p.message("Speichern der Messreihe")
            if question is not None:
                p.press(question, "Nein")
            return not p.windows("Messdatenreihe")
        for attempt in range(3):
            wait_for("the main window to be active", 60, lambda: p.main.getState().contains(pyatspi.STATE_ACTIVE))
            subprocess.run(["xdotool", "key", "ctrl+w"], check=True)
            if wait_for_quietly(20, closed):
                break
        else:
            raise SystemExit("Ctrl+W did not close the data-set window")

        # Opened again through the open choice, then data set 0 saved as text.
        p.menu("Öffnen")
        choice = wait_for("the open choice", 60, lambda: p.titled("Daten öffnen"))
        p.press(choice, "Datei öffnen (*.rec)")
        p.choose_file("open the collection", rec, ("Öffnen", "Open"))
        window, grid = wait_for("the collection's data sets", 60, data_sets)
        if int(cell(grid, 0, 4)) != count:
            raise SystemExit("data set 0 has %s values, not %d" % (cell(grid, 0, 4), count))
        p.menu("Speichern")
        p.choose_file("save data set 0", txt, ("Speichern", "Save"))
        p.press(wait_for("the range dialog", 60, lambda: p.titled("Daten speichern")), "OK")
        wait_for(txt, 60, lambda: written(txt))

        # The text file as a table, sent to a graph.
        p.menu("Öffnen")
        choice = wait_for("the open choice", 60, lambda: p.titled("Daten öffnen"))
        press_without_waiting(wait_for_shallow("the button to open a text file", choice, lambda n: n.getRoleName()
                                               == "push button" and n.name.startswith("Datei öffnen (*.TXT"), 4))
        p.choose_file("open the text file", txt, ("Öffnen", "Open"), "TXT file")

        def table_window():
            for window in p.windows(txt):
                grid = table_of(window)
                if grid is not None and rows(grid) >= count and cell(grid, count - 1, 0) == str(count):
                    return window
            return None
        table = wait_for("the table of %d rows" % count, 120, table_window)
        to_graph = wait_for_node("the output to a graph", p.tool_bar, role_name("push button", "Ausgabe Tabelle Grafik"))
        wait_for("the table window to enable its output to a graph", 60,
                 lambda: to_graph.getState().contains(pyatspi.STATE_ENABLED))
        if args.screenshots:
            screenshot(os.path.join(args.screenshots, "table-window.png"), table)
        press_without_waiting(to_graph)

        def graph():
            for window in p.windows(txt):
                if find_shallow(window, role_name("push button", "Daten Export"), 10) is not None:
                    return window
            return None
        graph_window = wait_for("the graph of the table", 120, graph)
        wait_for("the progress window to go", 60, lambda: not p.top_levels("dialog"))
        if args.screenshots:
            time.sleep(1.0)  # the chart is drawn after the window shows
            screenshot(os.path.join(args.screenshots, "table-graph.png"), graph_window)

        # What the graph shows, kept as a graph file.
        p.menu("Speichern")
        p.choose_file("save the graph", ghf, ("Speichern", "Save"))
        wait_for(ghf, 60, lambda: written(ghf))
        print("ok: %d values of data set 0 through %s" % (count, ", ".join(os.path.basename(f) for f in (rec, txt, ghf))))
    finally:
        stop(program, sim, manager)


main()
