# The steps of the packing windows' scenarios, sourced after scenario.sh;
# packing-windows.exe (PackingWindows.cpp) shows the password and progress
# windows on their own, copied into the application folder like the program.

# start_packing_window MODE ARG...: starts APP's packing-windows.exe and goes
# on; read_window reads its windows.
start_packing_window() {
  cp "$PACKING_WINDOWS_EXE" "$APP/"
  start_program "$APP/packing-windows.exe" "$@"
}

# ini_section NAME: the lines of the section [NAME] of APP's trovelin.ini, in
# their order, without CRs.
ini_section() {
  awk -v s="[$1]" '{ sub(/\r$/, "") } /^\[/ { on = ($0 == s); next } on && NF' "$APP/trovelin.ini"
}

# other_window REGEX ID: like find_window, a window other than ID (a message
# box titled as the main window is).
other_window() {
  local i id
  for i in $(seq 1 300); do
    id=$(xdotool search --onlyvisible --name "$1" 2>/dev/null | grep -vx "$2" | tail -n 1)
    if [ -n "$id" ]; then echo "$id"; return 0; fi
    sleep 0.1
  done
  echo "no other window named $1 appeared" >&2
  return 1
}
