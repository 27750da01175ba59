# "Insert Files" (Ctrl+I) with a map listed: it opens on the install path
# with the prefix "/", folders are opened with the keys, files picked in
# the game's map folder are added to the custom list (one already listed is
# not added twice); above the install path the "Sorry" text takes the file
# list's place, OK there names nothing picked, and Escape changes nothing.
make_app_folder
start_trovelin "$(winpath "$GAME/main/maps/dm_warehouse.bsp")"
main=$(find_window '^Trovelin$')
# The maps named are added once the window shows; Insert waits for one.
wait_equal "the map list" dm_warehouse control_items Trovelin 1204
before=$(control_items Trovelin 1212)

press "$main" ctrl+i
insert=$(find_window '^Insert Files$')
expect_equal "the prefix on opening" "/" "$(control_text "Insert Files" 2505)"
expect_equal "the open folder's files" "" "$(control_items "Insert Files" 2502)"
# The list opens on the install folder; its subfolder main, then main's
# maps, opened with the arrows and Enter.
open_subfolder() {
  local items open at
  items=$(control_items "Insert Files" 2501)
  open=$(basename "$1")
  # The open folder is the last of its name above its subfolders (the build's
  # own path may hold folders called main too), the subfolder the first of
  # its name after it.
  open=$(printf '%s\n' "$items" | grep -n -x -F "$open" | tail -n 1 | cut -d: -f1)
  at=$(printf '%s\n' "$items" | tail -n +"$((open + 1))" | grep -n -x -F "$2" | head -n 1 | cut -d: -f1)
  [ -n "$at" ] && at=$((open + at))
  [ -n "$at" ] || { echo "no folder $2 listed: $items" >&2; return 1; }
  local downs=()
  for _ in $(seq 1 $((at - open))); do downs+=(Down); done
  press "$insert" "${downs[@]}" Return
}
open_subfolder "$GAME" main
wait_equal "the prefix in main" "/main/" control_text "Insert Files" 2505
open_subfolder "$GAME/main" maps
wait_equal "the prefix in maps" "/main/maps/" control_text "Insert Files" 2505
expect_equal "the files of maps" "bar_room.map
dm_warehouse.bsp
sr_alley.bsp" "$(control_items "Insert Files" 2502)"
screenshot insert-files
# The first two files picked with the keys; Enter is OK.
press "$insert" Tab Home shift+Down Return
wait_gone "$insert"
sorted_custom() { control_items Trovelin 1212 | sort -f; }
wait_equal "the custom list after Insert" "$(printf '%s\n' "$before" /main/maps/bar_room.map | sort -f)" sorted_custom
after=$(control_items Trovelin 1212)

# Above the install path: the "Sorry" text, no prefix, nothing to pick.
press "$main" ctrl+i
insert=$(find_window '^Insert Files$')
press "$insert" Up Return
wait_equal "the prefix outside" "<not available>" control_text "Insert Files" 2505
expect_equal "the text in the file list's place" 'Sorry, you can \nonly select files \nunderlying \nKingpin install \npath.' \
  "$(control_text "Insert Files" 2503 | sed 's/\\r//g')"
screenshot insert-files-outside
press "$insert" Tab Return
notice=$(find_window '^Trovelin$')
read_window Trovelin | grep -q "Please select file(s)" || { echo "no notice of nothing picked" >&2; exit 1; }
press "$notice" Return
wait_gone "$notice"
press "$insert" Escape
wait_gone "$insert"
expect_equal "the custom list after Escape" "$after" "$(control_items Trovelin 1212)"

press "$main" ctrl+q
wait_gone "$main"
wait_exit
expect_equal "the exit code" 0 "$EXIT_CODE"
