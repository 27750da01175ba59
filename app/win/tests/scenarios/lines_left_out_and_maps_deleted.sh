# The keys of the two lists: Delete on a line of the custom list leaves it
# out of the archive (the line stays, the size at the status bar's right
# shrinks); Delete on a map of the map list takes it and the lines only it
# listed away, and its selection says how many lines a map has; "Clear All"
# from the menu empties both lists ("Welcome!" does not come back).
make_app_folder
maps=$GAME/main/maps
start_trovelin "$(winpath "$maps/dm_warehouse.bsp")" "$(winpath "$maps/sr_alley.bsp")"
main=$(find_window '^Trovelin$')
listed=$(control_items Trovelin 1212)
size_before=$(control_items Trovelin 1201 | sed -n 3p)

# The first line of Custom clicked, then Delete.
set -- $(read_window Trovelin | awk -F'\t' '$1 == 1212 && $2 != "item" { print $3; exit }')
xdotool mousemove --sync $(($1 + 40)) $(($2 + 8)) click 1
press "$main" Delete
expect_equal "the lines after Leave Out" "$listed" "$(control_items Trovelin 1212)"
size_after=$(control_items Trovelin 1201 | sed -n 3p)
[ "$size_after" != "$size_before" ] || { echo "the size stayed $size_before" >&2; exit 1; }
extract_to "$main" "$(winpath "$OUT/release.zip")"
done=$(find_window '^Information$')
press "$done" Return
wait_gone "$done"
python3 - "$OUT/release.zip" "$listed" <<'EOF'
import sys, zipfile
names = sorted(zipfile.ZipFile(sys.argv[1]).namelist())
expected = sorted(line[1:] for line in sys.argv[2].splitlines()[1:])
assert names == expected, f"the archive holds {names}, expected {expected}"
EOF

# The second map selected (the first clicked, then Down), then Delete:
# dm_warehouse's lines stay.
set -- $(read_window Trovelin | awk -F'\t' '$1 == 1204 && $2 != "item" { print $3; exit }')
xdotool mousemove --sync $(($1 + 20)) $(($2 + 8)) click 1
press "$main" Down
sleep 0.3
expect_equal "the selected map's lines" "sr_alley: 3 lines" "$(control_items Trovelin 1201 | sed -n 2p)"
press "$main" Delete
expect_equal "the map list after Delete" dm_warehouse "$(control_items Trovelin 1204)"
expect_equal "the lines after Delete" "$(grep -v -e sr_alley -e alley/ <<<"$listed")" \
  "$(control_items Trovelin 1212)"

# File, Clear All: the fourth item (after Open/Add Map..., Recent Maps, Rescan).
press "$main" alt+f
xdotool key Down Down Down Return
sleep 0.5
expect_equal "the lines after Clear All" "" "$(control_items Trovelin 1212)"
expect_equal "the maps after Clear All" "" "$(control_items Trovelin 1204)"

press "$main" ctrl+q
wait_gone "$main"
wait_exit
expect_equal "the exit code" 0 "$EXIT_CODE"
