# "Setup Path" on the first start: trovelin.exe started in an application
# folder without trovelin.ini shows it before anything else. Its fields are
# empty, Escape does not close it, OK names the first empty field and asks
# about a folder without main/pak0.pak; the install path is typed, the map
# path chosen with "..." (which starts in the game's map folder, where a
# folder is made and opened); OK writes the [Path] section and the main
# window follows.
make_app_folder --first-start
start_trovelin
path=$(find_window '^Setup Path$')
screenshot setup-path
for id in 2003 2006 2009; do expect_equal "field $id at first" "" "$(control_text "Setup Path" "$id")"; done

# Escape is no way out: OK is.
press "$path" Escape
sleep 0.5
expect_equal "Setup Path after Escape" "$path" "$(xdotool search --onlyvisible --name '^Setup Path$' | tail -n 1)"

# OK on empty fields names the first; the form stays.
press "$path" Return
notice=$(find_window '^Trovelin$')
read_window Trovelin | grep -q "Please input Kingpin path." || { echo "no notice of the empty install path" >&2; exit 1; }
press "$notice" Return
wait_gone "$notice"

# A folder that is not the game's is asked about; No returns to the form.
type_into "$path" "$(winpath "$APP")"
click_control "Setup Path" 2006
type_into "$path" "$(winpath "$OUT")"
click_control "Setup Path" 2009
type_into "$path" "maps"
press "$path" Return
question=$(find_window '^Trovelin$')
read_window Trovelin | grep -q "has no main/pak0.pak" || { echo "no question about main/pak0.pak" >&2; exit 1; }
press "$question" n
wait_gone "$question"
[ ! -e "$APP/trovelin.ini" ] || { echo "No wrote the settings" >&2; exit 1; }

# The game's folder typed over it; with the map field emptied, the map
# chooser then starts in the game's maps.
click_control "Setup Path" 2003
press "$path" ctrl+a
type_into "$path" "$(winpath "$GAME")"
click_control "Setup Path" 2009
press "$path" ctrl+a BackSpace
click_control "Setup Path" 2010
chooser=$(find_window '^Select Map Path$')
screenshot select-map-path
expect_equal "where the map chooser starts" "$(winpath "$GAME/main/maps")" "$(control_text "Select Map Path" 2303)"
# A folder named in the name field and Enter: made, listed, not opened.
click_control "Select Map Path" 2304
type_into "$chooser" "mine"
press "$chooser" Return
wait_equal "the name field after Create" "" control_text "Select Map Path" 2304
[ -d "$GAME/main/maps/mine" ] || { echo "Create made no folder" >&2; exit 1; }
expect_equal "the list's last entry" "mine" "$(control_items "Select Map Path" 2302 | tail -n 1)"
expect_equal "the open folder after Create" "$(winpath "$GAME/main/maps")" "$(control_text "Select Map Path" 2303)"
# Opened with the keys: the list keeps Enter for that; OK takes the folder.
press "$chooser" shift+Tab End Return
wait_equal "the open folder" "$(winpath "$GAME/main/maps/mine")" control_text "Select Map Path" 2303
press "$chooser" Tab Return
wait_gone "$chooser"
expect_equal "the map field" "$(winpath "$GAME/main/maps/mine")" "$(control_text "Setup Path" 2009)"

# OK writes the three keys in order, as typed; the main window follows.
click_control "Setup Path" 2011
wait_gone "$path"
main=$(find_window '^Trovelin$')
expect_equal "the settings written" "[Path]
KingpinInstallPath=$(winpath "$GAME")
DefaultExtractPath=$(winpath "$OUT")
DefaultMapPath=$(winpath "$GAME/main/maps/mine")" "$(tr -d '\r' <"$APP/trovelin.ini")"
press "$main" alt+F4
wait_gone "$main"
wait_exit
expect_equal "the exit code" 0 "$EXIT_CODE"
