# The steps of the packing windows' scenarios, sourced after scenario.sh:
# until the main window opens them, packing-windows.exe (PackingWindows.cpp)
# shows each on its own, copied into the application folder like the
# program, with the program's resources and window services.

# start_packing_window MODE ARG...: starts APP's packing-windows.exe and goes on.
start_packing_window() {
  cp "$PACKING_WINDOWS_EXE" "$APP/"
  (cd "$APP" && exec "$WINE" "$APP/packing-windows.exe" "$@") &
  TROVELIN_PID=$!
  scenario_pids+=("$TROVELIN_PID")
}

# The windows read back are those of packing-windows.exe.
read_window() {
  wine_run "$WINTEXT_EXE" "$(winpath "$APP/packing-windows.exe")" "$1"
}

# ini_section NAME: the lines of the section [NAME] of APP's trovelin.ini, in
# their order, line ends as they are but for a CR.
ini_section() {
  awk -v s="[$1]" '{ sub(/\r$/, "") } /^\[/ { on = ($0 == s); next } on && NF' "$APP/trovelin.ini"
}

# exit_code: waits for the program started last to end and prints its exit
# code; in the scenario's own shell (exit_code; echo "$EXIT_CODE"), since a
# command substitution's subshell cannot wait for its parent's child.
exit_code() {
  EXIT_CODE=0
  wait "$TROVELIN_PID" || EXIT_CODE=$?
}
