# "Release Notes..." (Setup, N) on a map named on the command line: the notes
# are filled from the map, and an author typed shows in them at once. Cancel
# forgets it (the window opens again as it was, the settings untouched); OK
# keeps it for the next opening and stores it as [Readme] Author.
make_app_folder
start_trovelin "$(winpath "$GAME/main/maps/dm_warehouse.bsp")"
main=$(find_window '^Trovelin$')

open_notes() {
  press "$main" alt+s
  press "$main" n
  notes=$(find_window '^Release Notes$')
}
notes_line() { control_text "Release Notes" 4313 | sed 's/\\n/\n/g' | grep "^$1" || true; }

open_notes
screenshot notes
expect_equal "the map in the notes" "File name       : dm_warehouse.bsp" "$(notes_line 'File name')"
type_into "$notes" "Ann Mapper"
expect_equal "the author typed, in the notes" "Author          : Ann Mapper" "$(notes_line Author)"
press "$notes" Escape
wait_gone "$notes"
if grep -qi '^Author=' "$APP/trovelin.ini"; then echo "Cancel stored the author" >&2; exit 1; fi

open_notes
expect_equal "the author after Cancel" "" "$(control_text "Release Notes" 4302)"
type_into "$notes" "Bo Builder"
press "$notes" Return
wait_gone "$notes"
# The main window stores it once the dialog is gone, a moment after.
stored_author() { grep -i '^Author=' "$APP/trovelin.ini" | tr -d '\r'; }
wait_equal "the author stored" "Author=Bo Builder" stored_author

open_notes
expect_equal "the author kept" "Bo Builder" "$(control_text "Release Notes" 4302)"
press "$notes" Escape
wait_gone "$notes"

press "$main" ctrl+q
wait_gone "$main"
wait_exit
expect_equal "the exit code" 0 "$EXIT_CODE"
