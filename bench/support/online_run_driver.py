#!/usr/bin/python3
"""Starts kslm_2 on a meter's device and drives it as a user would, over the accessibility
bus, for a benchmark that measures the process from outside. Lines on standard output, each
after "kslm-bench: " (the session daemons write there too):
  "pid N"      kslm_2 has started;
  "connected"  it shows the front panel, connected, with the online run's Start enabled;
  "running"    after a line "run" on standard input: an online run at RATE (COUNT readings)
               has taken its first readings.
Standard input closed ends kslm_2 and the script.

Run inside a display and a session bus:
  scripts/with-xvfb dbus-run-session -- /usr/bin/python3 online_run_driver.py \\
      --kslm2 build/src/app/kslm_2 --device /dev/pts/N --rate 0,1
"""

import argparse
import os
import subprocess
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tests", "e2e"))
import online_run  # noqa: E402


def tell(line):
    print("kslm-bench: " + line, flush=True)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--kslm2", required=True)
    parser.add_argument("--device", required=True)
    parser.add_argument("--rate", default="0,1")
    parser.add_argument("--count", default="99999")
    args = parser.parse_args()

    program = subprocess.Popen([args.kslm2, "--port", args.device], env=online_run.program_environment(),
                               stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    try:
        tell("pid %d" % program.pid)
        bus = online_run.Bus()
        app = online_run.wait_for("kslm_2 on the accessibility bus", online_run.application, 60)
        start = online_run.wait_for(
            "Onlinemessung > Start enabled", lambda: online_run.find(
                app, "menu item", "Start",
                lambda n: online_run.enabled(n) and n.parent.parent.name == "Onlinemessung"), 60)
        live = online_run.wait_for("the live graph window", lambda: online_run.live_graph(app))
        info = online_run.wait_for("the info panel", lambda: online_run.find(live, "label", "Datensatz").parent)
        tell("connected")

        if sys.stdin.readline().strip() != "run":
            return 0
        setup = online_run.set_up_run(bus, app, start, args.count, args.rate)
        bus.act(online_run.find(setup, "push button", "Start"))
        taken = online_run.field_after(info, "Datensatz")
        online_run.wait_for("the first readings", lambda: online_run.text_of(taken).isdigit()
                            and int(online_run.text_of(taken)) > 0, 60)
        tell("running")
        sys.stdin.read()
        return 0
    except online_run.Failure as failure:
        print("online_run_driver.py: %s" % failure, file=sys.stderr)
        return 1
    finally:
        program.kill()
        program.wait()


if __name__ == "__main__":
    sys.exit(main())
