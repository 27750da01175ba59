# The steps of the packing windows' scenarios, sourced after scenario.sh:
# until the main window opens them, packing-windows.exe (PackingWindows.cpp)
# shows each on its own, copied into the application folder like the
# program, with the program's resources and window services.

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
