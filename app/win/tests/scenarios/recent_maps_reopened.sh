# "Recent Maps": a map opened in one run is offered in the next, whose
# window starts with "Welcome!" and the place the last one had; choosing it
# from File, Recent Maps adds it again.
make_app_folder
start_trovelin "$(winpath "$GAME/main/maps/sr_alley.bsp")"
main=$(find_window '^Trovelin$')
expect_equal "the map list" sr_alley "$(control_items Trovelin 1204)"
xdotool windowmove --sync "$main" 40 30
sleep 0.5
press "$main" ctrl+q
wait_gone "$main"
wait_exit
expect_equal "the first run's exit code" 0 "$EXIT_CODE"
grep -qx 'Map1=.*\\sr_alley.bsp' "$APP/trovelin.ini" || { cat "$APP/trovelin.ini" >&2; exit 1; }

start_trovelin
main=$(find_window '^Trovelin$')
expect_equal "the custom list at start" Welcome! "$(control_items Trovelin 1212)"
set -- $(geometry "$main")
expect_equal "the window's place" "40 30" "$1 $2"
# File, then its second item, "Recent Maps", opened, and its first map.
press "$main" alt+f
xdotool key Down Right Return
sleep 1
expect_equal "the map list" sr_alley "$(control_items Trovelin 1204)"
expect_equal "the lines" "/main/maps/sr_alley.bsp
/main/sound/alley/cat.wav
/main/textures/alley/graffiti.tga" "$(control_items Trovelin 1212)"

press "$main" ctrl+q
wait_gone "$main"
wait_exit
expect_equal "the exit code" 0 "$EXIT_CODE"
