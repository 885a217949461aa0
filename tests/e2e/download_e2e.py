#!/usr/bin/python3
# The built kslm_2 against metersim with three data sets, driven from outside over the
# accessibility bus as a user would: "Messreihenspeicher" > "Daten öffnen", then the data-set
# graph window and the working file are read. Run inside Xvfb and a D-Bus session:
#   scripts/with-xvfb dbus-run-session -- /usr/bin/python3 download_e2e.py KSLM_2 METERSIM WORKDIR
import os
import sys

from atspi_driver import (connected_program, find, find_all, press_without_waiting, start_metersim, start_program, stop,
                          wait_for, wait_for_node)


def main():
    kslm2, metersim, work = sys.argv[1:4]
    memory_path = os.path.join(work, "memory.bin")
    sim, device = start_metersim([metersim, "--data-sets", "3", "--save-memory", memory_path])
    program = None
    try:
        program = start_program(kslm2, work, ["--port", device])
        app = connected_program()
        press_without_waiting(wait_for_node("the menu item", app,
                                            lambda n: n.getRoleName() == "menu item" and n.name == "Daten öffnen"))

        working_file = os.path.join(work, "temp", "DataSetsTemp.tmp")
        wait_for("the working file", 90, lambda: os.path.exists(working_file))
        def grid(window):
            return find(window, lambda n: n.getRoleName() == "table" and n.name == "Messreihen")
        window = wait_for("the data-set graph window", 120, lambda: find(
            app, lambda n: n.name == "Messdatenreihe" and grid(n)))

        def rows():
            table = grid(window)
            cells = [c.name for c in table if c.getRoleName() == "table cell"]
            return cells if len(cells) == 18 and cells[0] == "1" else None
        cells = wait_for("three rows in the grid", 120, rows)
        print("grid:", cells)

        def shown():
            texts = []
            for node in find_all(window, lambda n: n.getRoleName() == "text", []):
                texts.append(node.queryText().getText(0, -1))
            return texts if cells[4] in texts else None
        texts = wait_for("data set 0 in the info panel", 120, shown)
        start = [t for t in texts if t.startswith(cells[1] + " ")]
        if not start or not start[0].startswith(cells[1] + " " + cells[2]):
            sys.exit("the start time of data set 0 is not shown: %s" % texts)

        with open(memory_path, "rb") as f:
            memory = f.read()
        with open(working_file, "rb") as f:
            written = f.read()
        w = memory[12] * 256 + memory[13]
        transferred = (w + 1 + 63) // 64 * 64 + 64
        if len(written) != min(w + 257, transferred):
            sys.exit("working file of %d bytes, W = %d" % (len(written), w))
        if written != memory[:len(written)]:
            sys.exit("the working file differs from the meter's memory")
        print("ok: %d bytes, W = %d" % (len(written), w))
    finally:
        stop(program, sim)


main()
