# Shell functions that drive the real program under Xvfb as a user does:
# keys and clicks through xdotool (the XTEST extension), nothing injected
# into the program. Sourced by the scenarios of MapperWindowXTest.cpp; there
# is no window manager, so a window gets the keyboard by windowfocus.

# find_window REGEX: waits (30 s at most) for a visible window whose title
# matches, prints its id.
find_window() {
  local i id
  for i in $(seq 1 300); do
    id=$(xdotool search --onlyvisible --name "$1" 2>/dev/null | tail -n 1)
    if [ -n "$id" ]; then echo "$id"; return 0; fi
    sleep 0.1
  done
  echo "no window named $1 appeared; the visible ones:" >&2
  for id in $(xdotool search --onlyvisible --name . 2>/dev/null); do echo "  $(xdotool getwindowname "$id")" >&2; done
  return 1
}

# wait_gone ID: waits (60 s at most) until the window is closed or hidden.
wait_gone() {
  local i
  for i in $(seq 1 600); do
    xdotool search --onlyvisible --name . 2>/dev/null | grep -qx "$1" || return 0
    sleep 0.1
  done
  echo "window $1 stayed" >&2
  return 1
}

# XDRIVE_SETTLE: the seconds between giving a window the keyboard and the
# first key (0.2 unless set).

# press ID KEY...: gives the window the keyboard and presses the keys.
press() {
  local id=$1
  shift
  xdotool windowfocus --sync "$id" 2>/dev/null || xdotool windowfocus "$id"
  sleep "${XDRIVE_SETTLE:-0.2}"
  xdotool key --clearmodifiers "$@"
}

# type_into ID TEXT: gives the window the keyboard and types the text.
type_into() {
  xdotool windowfocus --sync "$1" 2>/dev/null || xdotool windowfocus "$1"
  sleep "${XDRIVE_SETTLE:-0.2}"
  xdotool type --delay 10 "$2"
}

# extract_to MAIN ARCHIVE: "Extract to ZIP..." by its shortcut, the name
# typed over the one the save dialog offers.
extract_to() {
  press "$1" ctrl+e
  local save
  save=$(find_window '^Extract to')
  press "$save" ctrl+a
  type_into "$save" "$2"
  press "$save" Return
}

# geometry ID: "X Y WIDTH HEIGHT" of the window on the screen.
geometry() {
  xdotool getwindowgeometry --shell "$1" | awk -F= '/^X=/{x=$2} /^Y=/{y=$2} /^WIDTH=/{w=$2} /^HEIGHT=/{h=$2} END{print x, y, w, h}'
}

# now_ms: milliseconds since the epoch.
now_ms() { date +%s%3N; }
