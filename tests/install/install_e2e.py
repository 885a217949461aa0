#!/usr/bin/python3
# `cmake --install` into a throwaway prefix, or the Debian package unpacked into a throwaway
# root, then the installed programs from there: kslm_2 --version, kslm --help, and kslm_2
# against the installed metersim, whose Help command opens the installed manual of the
# language in force, and whose download leaves its working file in the user's data folder
# and the prefix as it was. Run inside Xvfb and a D-Bus session:
#   scripts/with-xvfb dbus-run-session -- /usr/bin/python3 install_e2e.py BUILD_FOLDER
#   scripts/with-xvfb dbus-run-session -- /usr/bin/python3 install_e2e.py --deb PACKAGE.deb
import os
import shutil
import subprocess
import sys
import tempfile
import urllib.parse

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "e2e"))
from atspi_driver import (connected_program, find, press_without_waiting, start_metersim, stop, wait_for,  # noqa: E402
                          wait_for_node)


def files_under(folder):
    return sorted(os.path.relpath(os.path.join(root, name), folder)
                  for root, dirs, names in os.walk(folder) for name in names + dirs)


def check(condition, what):
    if not condition:
        sys.exit("failed: " + what)


def help_opens(prefix, work, language, connected, item, manual, download):
    # A stand-in for xdg-open that writes down what it was asked to open.
    opened = os.path.join(work, "opened-" + language)
    tools = os.path.join(work, "tools")
    os.makedirs(tools, exist_ok=True)
    with open(os.path.join(tools, "xdg-open"), "w") as f:
        f.write('#!/bin/sh\nprintf "%%s" "$1" > "%s.part" && mv "%s.part" "%s"\n' % (opened, opened, opened))
    os.chmod(os.path.join(tools, "xdg-open"), 0o755)

    sim, device = start_metersim([os.path.join(prefix, "bin", "metersim"), "--data-sets", "1"])
    program = None
    try:
        home = os.path.join(work, "home-" + language)
        env = dict(os.environ, QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1", LANG="C.UTF-8", HOME=home,
                   XDG_CONFIG_HOME=os.path.join(home, ".config"), XDG_DATA_HOME=os.path.join(home, ".local/share"),
                   PATH=tools + ":" + os.environ["PATH"])
        env.pop("QT_QPA_PLATFORM", None)
        env.pop("XDG_CURRENT_DESKTOP", None)
        program = subprocess.Popen([os.path.join(prefix, "bin", "kslm_2"), "--port", device, "--language", language],
                                   env=env, cwd=work)
        app = connected_program(connected)
        press_without_waiting(wait_for_node("the menu item " + item, app,
                                            lambda n: n.getRoleName() == "menu item" and n.name == item))
        wait_for("the manual to be opened", 120, lambda: os.path.exists(opened))
        with open(opened) as f:
            url = f.read()
        check(url.startswith("file://"), "a file was opened: " + url)
        path = urllib.parse.unquote(url[len("file://"):])
        check(path == manual, "Help opened %s, not %s" % (path, manual))
        check(os.path.isfile(path) and open(path, "rb").read(5) == b"%PDF-", "the manual is a PDF: " + path)

        press_without_waiting(wait_for_node("the menu item " + download, app,
                                            lambda n: n.getRoleName() == "menu item" and n.name == download))
        working_file = os.path.join(home, ".local/share/KV700/kslm_2/temp/DataSetsTemp.tmp")
        wait_for("the working file in the user's folder", 90, lambda: os.path.exists(working_file))
    finally:
        stop(program, sim)


def desktop_integration(prefix, work):
    # The desktop entry and the file types validate, and a graph file is known as ours by its
    # name and, under another name, by its first bytes.
    entry = os.path.join(prefix, "share", "applications", "org.kv700.kslm_2.desktop")
    valid = subprocess.run(["desktop-file-validate", entry], capture_output=True, text=True)
    check(valid.returncode == 0 and not valid.stdout.strip(), "desktop-file-validate: " + valid.stdout)
    data = os.path.join(work, "xdg-data")
    shutil.copytree(os.path.join(prefix, "share", "mime"), os.path.join(data, "mime"))
    subprocess.run(["update-mime-database", os.path.join(data, "mime")], check=True)
    fixture = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "fixtures", "report", "street.ghf")
    env = dict(os.environ, XDG_DATA_DIRS=data + ":/usr/share")
    env.pop("XDG_CURRENT_DESKTOP", None)
    for name in ("night.ghf", "night.dat"):
        shutil.copy(fixture, os.path.join(work, name))
        kind = subprocess.run(["xdg-mime", "query", "filetype", os.path.join(work, name)], capture_output=True,
                              text=True, env=env).stdout.strip()
        check(kind == "application/x-kslm-graph", "xdg-mime query filetype %s: %s" % (name, kind))
    with open(os.path.join(work, "logger.rec"), "wb") as f:
        f.write(bytes(300))
    kind = subprocess.run(["xdg-mime", "query", "filetype", os.path.join(work, "logger.rec")], capture_output=True,
                          text=True, env=env).stdout.strip()
    check(kind == "application/x-kslm-datasets", "xdg-mime query filetype logger.rec: " + kind)


def opens_files(prefix, work):
    # `kslm_2 FILE` opens a graph window on it; a second start with a file hands it to the
    # running program and ends.
    sim, device = start_metersim([os.path.join(prefix, "bin", "metersim")])
    program = None
    try:
        home = os.path.join(work, "home-files")
        env = dict(os.environ, QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1", LANG="C.UTF-8", HOME=home,
                   XDG_CONFIG_HOME=os.path.join(home, ".config"), XDG_DATA_HOME=os.path.join(home, ".local/share"),
                   XDG_RUNTIME_DIR=os.path.join(work, "runtime"))
        os.makedirs(env["XDG_RUNTIME_DIR"], mode=0o700, exist_ok=True)
        env.pop("QT_QPA_PLATFORM", None)
        kslm_2 = os.path.join(prefix, "bin", "kslm_2")
        program = subprocess.Popen([kslm_2, "--port", device, os.path.join(work, "night.ghf")], env=env, cwd=work)
        app = connected_program("Verbindung On")
        titled = lambda name: lambda: find(app, lambda n: n.getRoleName() in ("frame", "internal frame", "panel")
                                            and n.name.endswith(name))
        wait_for("a graph window on night.ghf", 120, titled("night.ghf"))
        shutil.copy(os.path.join(work, "night.ghf"), os.path.join(work, "day.ghf"))
        second = subprocess.run([kslm_2, "day.ghf"], env=env, cwd=work, timeout=120)
        check(second.returncode == 0, "the second start handed its file over: %d" % second.returncode)
        wait_for("a graph window on day.ghf in the running program", 120, titled("day.ghf"))
    finally:
        stop(program, sim)


def main():
    with tempfile.TemporaryDirectory() as work:
        if sys.argv[1] == "--deb":
            subprocess.run(["dpkg-deb", "-x", sys.argv[2], os.path.join(work, "root")], check=True)
            prefix = os.path.join(work, "root", "usr")
        else:
            prefix = os.path.join(work, "prefix")
            subprocess.run(["cmake", "--install", sys.argv[1], "--prefix", prefix], check=True,
                           stdout=subprocess.DEVNULL)

        version = subprocess.run([os.path.join(prefix, "bin", "kslm_2"), "--version"], capture_output=True,
                                 text=True, env=dict(os.environ, DISPLAY=""))
        check(version.returncode == 0 and version.stdout.startswith("kslm_2 2."), "kslm_2 --version: " + version.stdout)
        wrong = subprocess.run([os.path.join(prefix, "bin", "kslm_2"), "--language", "fr"], capture_output=True,
                               text=True, env=dict(os.environ, DISPLAY=""))
        check(wrong.returncode == 2 and "en or de" in wrong.stderr, "kslm_2 --language fr: " + wrong.stderr)
        usage = subprocess.run([os.path.join(prefix, "bin", "kslm"), "--help"], capture_output=True, text=True)
        check(usage.returncode == 0 and "Usage:" in usage.stdout, "kslm --help: " + usage.stdout)

        installed = files_under(prefix)
        desktop_integration(prefix, work)
        opens_files(prefix, work)
        manuals = os.path.join(prefix, "share", "kslm_2", "Instruction Manual")
        help_opens(prefix, work, "de", "Verbindung On", "Hilfsdatei", os.path.join(manuals, "4412 7306 de 01.pdf"),
                   "Daten öffnen")
        help_opens(prefix, work, "en", "On Connection", "Contents", os.path.join(manuals, "4412 7306 en 01.pdf"),
                   "Load Data")
        check(files_under(prefix) == installed, "the programs wrote nothing into the prefix")
    print("ok: installed, started and found the manual")


main()
