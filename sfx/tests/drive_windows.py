#!/usr/bin/env python3
"""Plays a player's clicks on the stub's real windows under wine and X.

    drive_windows.py SCRIPT WINE

Run inside an X server (xvfb-run) with WINEPREFIX set. SCRIPT holds one step
a line, fields separated by tabs:

    start  RCFILE  PROGRAM  ARG...   start PROGRAM under WINE
    new    TITLE                     wait for a window titled TITLE not seen before
    back   TITLE                     wait for the current window to close, then take
                                     the newest one still shown titled TITLE
    keys   KEY...                    type keys (xdotool names) into the current window
    end                              wait for the program to end; its exit code goes
                                     to RCFILE ("timeout" when a step waited in vain)

Keys go through the X server's test extension, as a person's do. A step that
waits in vain ends that program and the script goes on with the next start.
"""
import subprocess
import sys
import time

WAIT = 60


def visible(title):
    r = subprocess.run(["xdotool", "search", "--onlyvisible", "--name", "^" + title + "$"],
                       capture_output=True, text=True)
    return [int(w) for w in r.stdout.split()]


def wait_for(condition, what):
    deadline = time.time() + WAIT
    while time.time() < deadline:
        found = condition()
        if found:
            return found
        time.sleep(0.1)
    raise TimeoutError(what)


def focus(window):
    subprocess.run(["xdotool", "windowfocus", "--sync", str(window)], capture_output=True, timeout=10)
    time.sleep(0.3)  # let wine take the focus in before the keys come


def main():
    script, wine = sys.argv[1], sys.argv[2]
    steps = [line.rstrip("\n").split("\t") for line in open(script, encoding="utf-8") if line.strip()]
    process = rc_file = current = None
    seen = []
    skipping = False
    for step in steps:
        kind = step[0]
        if kind == "start":
            rc_file, skipping, seen, current = step[1], False, [], None
            process = subprocess.Popen([wine] + step[2:])
            continue
        if skipping:
            continue
        try:
            if kind == "new":
                title = step[1]
                current = wait_for(lambda: [w for w in visible(title) if w not in seen], "a new window " + title)[-1]
                seen.append(current)
                focus(current)
            elif kind == "back":
                title, gone = step[1], current
                wait_for(lambda: gone not in visible(title), "the window to close")
                current = wait_for(lambda: [w for w in seen if w in visible(title)], "the window " + title)[-1]
                focus(current)
            elif kind == "keys":
                focus(current)
                for key in step[1:]:
                    subprocess.run(["xdotool", "key", key], check=True)
                    time.sleep(0.2)
            elif kind == "end":
                code = process.wait(timeout=WAIT)
                open(rc_file, "w").write(str(code))
        except (TimeoutError, subprocess.TimeoutExpired) as e:
            print("%s: waited in vain for %s" % (rc_file, e), file=sys.stderr)
            open(rc_file, "w").write("timeout")
            process.kill()
            process.wait()
            skipping = True
    return 0


if __name__ == "__main__":
    sys.exit(main())
