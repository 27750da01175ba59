# The steps of the window's scenarios: trovelin.exe under wine64, in an X
# server of the scenario's own, driven as a mapper drives it (keys and
# clicks through xdotool, nothing injected into the program) and read back
# through wintext.exe. Sourced by run-scenario.sh, which then sources the
# scenario; every step that fails stops it (set -e), and the screen at that
# moment is kept as failure.png in the scenario's folder.
#
# The programs come from the environment CTest gives (CMakeLists.txt): WINE,
# WINEPREFIX, TROVELIN_EXE, TROVELIN_CLI_EXE, ZIPDLL_DLL, ZIPSFX_BIN,
# SCENARIO_DEMO_EXE, WINTEXT_EXE, PROMPTS_PROBE_EXE, ONDESKTOP_EXE.
# SCENARIO_WINEPREFIX, when set, runs the scenario in another prefix (one at
# 150 %: see wine-dpi).

# find_window, wait_gone, press, type_into, geometry, now_ms: the Qt
# window's scenarios drive their windows with the same keys.
source "$(dirname "${BASH_SOURCE[0]}")/../../tests/xdrive.sh"
# Wine takes the keyboard in some time after the X server gives it: keys
# sent within about 0.3 s of that were seen lost while the machine was busy.
XDRIVE_SETTLE=0.5

scenario_pids=()

# scenario_begin DIR: skips (exit 77) when a tool is missing; otherwise an
# empty DIR and an X server of its own (DISPLAY).
scenario_begin() {
  local tool
  for tool in Xvfb xdotool; do
    command -v "$tool" >/dev/null || { echo "SKIP: $tool is not installed (tools/setup installs it)"; exit 77; }
  done
  [ -x "$WINE" ] || { echo "SKIP: $WINE is not installed (tools/setup installs wine64)"; exit 77; }
  export WINEPREFIX=${SCENARIO_WINEPREFIX:-$WINEPREFIX} WINEDEBUG=${WINEDEBUG:--all}
  SCENARIO_DIR=$1
  SCENARIO_DESKTOP=scenario-$(basename "$1")
  rm -rf "$SCENARIO_DIR"
  mkdir -p "$SCENARIO_DIR"
  trap scenario_end EXIT
  # Xvfb picks a free display and writes its number once it takes clients.
  Xvfb -displayfd 3 -screen 0 1280x900x24 -nolisten tcp 3>"$SCENARIO_DIR/display" >"$SCENARIO_DIR/xvfb.log" 2>&1 &
  scenario_xvfb=$!
  local i
  for i in $(seq 1 100); do
    [ -s "$SCENARIO_DIR/display" ] && break
    sleep 0.1
  done
  [ -s "$SCENARIO_DIR/display" ] || { echo "Xvfb did not start:"; cat "$SCENARIO_DIR/xvfb.log"; return 1; }
  export DISPLAY=:$(head -n 1 "$SCENARIO_DIR/display")
}

# On the way out: the screen of a failure, then the programs and the X
# server end.
scenario_end() {
  local rc=$?
  if [ "$rc" != 0 ] && [ "$rc" != 77 ] && [ -n "${DISPLAY:-}" ]; then
    screenshot failure && echo "the screen: $SCENARIO_DIR/failure.png"
    echo "the windows shown:"
    for id in $(xdotool search --onlyvisible --name . 2>/dev/null); do echo "  $(xdotool getwindowname "$id")"; done
  fi
  local pid
  for pid in "${scenario_pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  [ -n "${scenario_xvfb:-}" ] && kill "$scenario_xvfb" 2>/dev/null
  wait 2>/dev/null
  exit "$rc"
}

# winpath PATH: the absolute Linux name as a Windows program names it (wine
# maps / to drive Z:).
winpath() {
  local p=${1//\//\\}
  echo "Z:$p"
}

# wine_run PROGRAM ARG...: runs a Windows program to its end, from the
# application folder once there is one.
wine_run() { (cd "${APP:-$SCENARIO_DIR}" && "$WINE" "$@"); }

# make_app_folder [--first-start]: a made-up installation in APP
# ($SCENARIO_DIR/app), laid out as a mapper's copy of the portable package
# is: trovelin.exe, the compression library, the stub and the icons beside
# each other, the game in APP/kingpin (GAME; the maps in GAME/main/maps),
# archives going to APP/out (OUT), the stock lists built from the game's
# .pak and a trovelin.ini naming all of that. --first-start leaves the
# settings file out, as on the program's first start.
make_app_folder() {
  APP=$SCENARIO_DIR/app GAME=$SCENARIO_DIR/app/kingpin OUT=$SCENARIO_DIR/app/out
  mkdir -p "$APP"
  wine_run "$SCENARIO_DEMO_EXE" "$(winpath "$APP")" >/dev/null
  cp "$TROVELIN_EXE" "$TROVELIN_CLI_EXE" "$ZIPDLL_DLL" "$ZIPSFX_BIN" "$APP/"
  wine_run "$APP/trovelin-cli.exe" stock-lists --from "$(winpath "$GAME")" -o "$(winpath "$APP")" >/dev/null
  if [ "${1:-}" = --first-start ]; then rm "$APP/trovelin.ini"; fi
}

# start_program EXE ARG...: starts EXE (in APP once there is one) and goes
# on; what it prints goes to $SCENARIO_DIR/program.out. The windows that
# read_window reads are EXE's from then on.
start_program() {
  SCENARIO_PROGRAM=$1
  (cd "${APP:-$SCENARIO_DIR}" && exec "$WINE" "$ONDESKTOP_EXE" "$SCENARIO_DESKTOP" "$@" >"$SCENARIO_DIR/program.out") &
  PROGRAM_PID=$!
  scenario_pids+=("$PROGRAM_PID")
}

# start_trovelin ARG...: starts APP's trovelin.exe.
start_trovelin() { start_program "$APP/trovelin.exe" "$@"; }

# wait_exit [SECONDS]: waits (60 s unless told) for the program started last
# to end and sets EXIT_CODE to its exit code; fails when it does not end.
# (Not in a $(...): only this shell can wait for its own children.)
wait_exit() {
  local i
  for i in $(seq 1 $((${1:-60} * 10))); do
    if ! kill -0 "$PROGRAM_PID" 2>/dev/null; then
      EXIT_CODE=0
      wait "$PROGRAM_PID" || EXIT_CODE=$?
      return 0
    fi
    sleep 0.1
  done
  echo "$SCENARIO_PROGRAM did not end" >&2
  return 1
}

# read_window TITLE: every line wintext.exe reads from the program's window
# titled TITLE (see WinText.cpp); fails when there is none.
read_window() {
  wine_run "$ONDESKTOP_EXE" "$SCENARIO_DESKTOP" "$WINTEXT_EXE" "$(winpath "$SCENARIO_PROGRAM")" "$1"
}

# control_text TITLE ID: the text of the control ID ("\n" for a line break).
control_text() {
  read_window "$1" | awk -F'\t' -v id="$2" '$1 == id && $2 != "item" { print $4; exit }'
}

# control_items TITLE ID: the lines of the list, combo box, list view (its
# columns tab-separated) or status bar ID, one a line.
control_items() {
  read_window "$1" | awk -F'\t' -v id="$2" '$1 == id && $2 == "item" { sub(/^[^\t]*\titem\t/, ""); print }'
}

# control_id TITLE TEXT: the id of the control whose text is TEXT, an "&"
# (the key letter's mark) ignored: control_id "Setup Path" OK.
control_id() {
  read_window "$1" | awk -F'\t' -v text="$2" '$2 != "item" { t = $4; gsub(/&/, "", t); if (t == text) { print $1; exit } }'
}

# click_control TITLE ID: a left click in the middle of the control.
click_control() {
  local place
  place=$(read_window "$1" | awk -F'\t' -v id="$2" '$1 == id && $2 != "item" { print $3; exit }')
  [ -n "$place" ] || { echo "no control $2 in the window $1" >&2; return 1; }
  set -- $place
  xdotool mousemove --sync $(($1 + $3 / 2)) $(($2 + $4 / 2)) click 1
}

# screenshot NAME: the screen as NAME.png in the scenario's folder, with
# ImageMagick's import (tools/packages.txt); without it, says so.
screenshot() {
  command -v import >/dev/null || { echo "no screenshot $1: import (imagemagick) is not installed" >&2; return 1; }
  sleep 0.5 # the window drawn first
  import -window root "$SCENARIO_DIR/$1.png"
}

# expect_equal WHAT EXPECTED ACTUAL: fails, saying what differed, unless equal.
expect_equal() {
  [ "$2" = "$3" ] && return 0
  printf '%s: expected\n  %s\ngot\n  %s\n' "$1" "$2" "$3" >&2
  return 1
}

# wait_equal WHAT EXPECTED COMMAND...: runs the command until it prints
# EXPECTED (for 20 s at most), for what the program shows once it has
# handled the keys sent; then fails as expect_equal does.
wait_equal() {
  local what=$1 expected=$2 actual i
  shift 2
  for i in $(seq 1 40); do
    actual=$("$@")
    [ "$actual" = "$expected" ] && return 0
    sleep 0.5
  done
  expect_equal "$what" "$expected" "$actual"
}
