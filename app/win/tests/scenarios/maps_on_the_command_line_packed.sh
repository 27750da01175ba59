# Started with two maps on the command line, the window lists their custom
# files; Ctrl+E, a name typed into the save dialog and Enter pack them, and
# after "Done." the archive holds exactly the files listed, with their
# folders, and the status bar says what was written.
make_app_folder
maps=$GAME/main/maps
start_trovelin "$(winpath "$maps/dm_warehouse.bsp")" "$(winpath "$maps/sr_alley.bsp")"
main=$(find_window '^Trovelin$')

expect_equal "the map list" "dm_warehouse
sr_alley" "$(control_items Trovelin 1204)"
listed=$(control_items Trovelin 1212)
expect_equal "the custom list" "/main/env/nightcitybk.tga
/main/env/nightcitydn.tga
/main/env/nightcityft.tga
/main/env/nightcitylf.tga
/main/env/nightcityrt.tga
/main/env/nightcityup.tga
/main/maps/dm_warehouse.bsp
/main/maps/sr_alley.bsp
/main/sound/alley/cat.wav
/main/sound/warehouse/hum.wav
/main/textures/alley/graffiti.tga
/main/textures/warehouse/crate_a.tga
/main/textures/warehouse/sign_neon.tga" "$listed"
screenshot listed

extract_to "$main" "$(winpath "$OUT/release.zip")"
done=$(find_window '^Information$')
expect_equal "the message" "Done." "$(control_text Information 65535)"
press "$done" Return
wait_gone "$done"

# Exactly the listed files, each under its folder, each whole.
python3 - "$OUT/release.zip" "$listed" <<'EOF'
import sys, zipfile
with zipfile.ZipFile(sys.argv[1]) as archive:
    assert archive.testzip() is None, "a damaged entry"
    names = sorted(archive.namelist())
expected = sorted(line[1:] for line in sys.argv[2].splitlines())
assert names == expected, f"the archive holds {names}, the list {expected}"
EOF
status=$(control_items Trovelin 1201 | head -n 1)
case $status in
  "Wrote $(winpath "$OUT/release.zip"): 13 files, "*) ;;
  *) echo "the status bar says: $status" >&2; exit 1 ;;
esac

press "$main" ctrl+q
wait_gone "$main"
wait_exit
expect_equal "the exit code" 0 "$EXIT_CODE"
