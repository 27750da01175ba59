# The menu's checkable items by keys: "Auto Convert to SFX" (File) makes
# "Extract to ZIP..." end with a self-extracting program in the ZIP's place,
# which holds the listed files; "Deep Scan" (Setup) is kept in the settings.
make_app_folder
start_trovelin "$(winpath "$GAME/main/maps/sr_alley.bsp")"
main=$(find_window '^Trovelin$')

# Setup: Path..., SFX Options, Deep Scan.
press "$main" alt+s
xdotool key Down Down Return
deep_scan_mark() { grep -x 'DeepScan=.' "$APP/trovelin.ini" || true; }
wait_equal "the mark stored" "DeepScan=1" deep_scan_mark

# File: Open/Add Map..., Recent Maps, Rescan, Clear All, Extract to ZIP...,
# Auto Convert to SFX (the separator is passed over).
press "$main" alt+f
xdotool key Down Down Down Down Down Return
sleep 0.5
extract_to "$main" "$(winpath "$OUT/release.zip")"
done=$(find_window '^Information$')
expect_equal "the message" "Done." "$(control_text Information 65535)"
press "$done" Return
wait_gone "$done"

[ ! -e "$OUT/release.zip" ] || { echo "the ZIP is still there" >&2; exit 1; }
python3 - "$OUT/release.exe" <<'EOF'
import sys, zipfile
with open(sys.argv[1], "rb") as program:
    assert program.read(2) == b"MZ", "no Windows program"
with zipfile.ZipFile(sys.argv[1]) as archive:
    assert archive.testzip() is None, "a damaged entry"
    names = sorted(archive.namelist())
assert names == ["main/maps/sr_alley.bsp", "main/sound/alley/cat.wav", "main/textures/alley/graffiti.tga"], names
EOF
status=$(control_items Trovelin 1201 | head -n 1)
case $status in
  "Wrote $(winpath "$OUT/release.exe"): 3 files, "*) ;;
  *) echo "the status bar says: $status" >&2; exit 1 ;;
esac

press "$main" ctrl+q
wait_gone "$main"
wait_exit
expect_equal "the exit code" 0 "$EXIT_CODE"
