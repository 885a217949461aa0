#!/usr/bin/python3
# Pictures of the English windows for docs/: the built kslm_2 started with --language en
# against metersim with four data sets, the main window once connected and after "Data
# Logger" > "Load Data". Not a test. Run inside Xvfb and a D-Bus session:
#   scripts/with-xvfb dbus-run-session -- /usr/bin/python3 \
#     tests/e2e/english_screenshots.py build/src/app/kslm_2 build/src/sim/metersim docs
import os
import subprocess
import sys
import tempfile
import time

from atspi_driver import (connected_program, find, press_without_waiting, start_metersim, start_program, stop, wait_for,
                          wait_for_node)


def screenshot(path):
    subprocess.run(["import", "-window", "root", path], check=True)


def main():
    kslm2, metersim, folder = sys.argv[1:4]
    with tempfile.TemporaryDirectory() as work:
        sim, device = start_metersim([metersim, "--data-sets", "4"])
        program = None
        try:
            program = start_program(kslm2, work, ["--port", device, "--language", "en"])
            app = connected_program("On Connection")
            time.sleep(3)
            screenshot(os.path.join(folder, "english-main-window.png"))

            press_without_waiting(wait_for_node("the menu item", app,
                                                lambda n: n.getRoleName() == "menu item" and n.name == "Load Data"))
            wait_for("the data-set graph window", 90, lambda: find(
                app, lambda n: n.name == "DataLogger" and find(
                    n, lambda c: c.getRoleName() == "table" and c.name == "Data Sets")))
            time.sleep(2)
            screenshot(os.path.join(folder, "english-data-sets.png"))
        finally:
            stop(program, sim)


main()
