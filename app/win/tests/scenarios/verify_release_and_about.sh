# "Verify Release..." from the File menu with keys: a release packed
# beforehand (trovelin-cli pack, then a texture no map loads added to it)
# chosen in the open dialog, the report names it and says what was checked;
# its table holds the rows trovelin-cli verify prints, worst first; Ctrl+C
# copies them as the tool prints them, Escape closes the report. Then
# "About" from the Help menu: Escape leaves it open (only "Dismiss" closes
# it), Enter presses "Dismiss".
make_app_folder
release=$OUT/release.zip
mkdir -p "$OUT"
wine_run "$APP/trovelin-cli.exe" pack "$(winpath "$GAME/main/maps/dm_warehouse.bsp")" -o "$(winpath "$release")" \
  >/dev/null
python3 - "$release" <<'PY'
import sys, zipfile
with zipfile.ZipFile(sys.argv[1], "a") as archive:
    archive.writestr("main/textures/unused/left_over.tga", b"no map loads this")
PY
# What the tool prints: the rows, then the game and the summary.
cli=$(wine_run "$APP/trovelin-cli.exe" verify "$(winpath "$release")" | tr -d '\r') || true
rows=$(printf '%s\n' "$cli" | grep -v -e '^game:' -e '^pak[0-9]*\.pak:' | sed '$d')
summary=$(printf '%s\n' "$cli" | tail -n 1)
expect_equal "the tool's findings" "unused	main/textures/unused/left_over.tga		no map of the release loads it" "$rows"

start_trovelin
main=$(find_window '^Trovelin$')
# File, then up past "Exit" to "Verify Release...".
press "$main" alt+f
press "$main" Up Up Return
open=$(find_window '^Verify Release$')
type_into "$open" "$(winpath "$release")"
press "$open" Return
report=$(find_window '^Verification Report$')
screenshot report

# The summary (its line breaks read back as \n): the release, then what the
# tool says of the game, the summary last.
heading=$(control_text "Verification Report" 4001)
case $heading in
  "$(winpath "$release")\n"*"\n$summary") ;;
  *) printf 'the summary says: %s\n' "$heading" >&2; exit 1 ;;
esac
expect_equal "the report's rows" "$rows" "$(control_items "Verification Report" 4002)"

# Nothing selected: Ctrl+C copies every row, as the tool prints them.
press "$report" ctrl+c
if python3 -c 'import tkinter' 2>/dev/null; then
  copied=$(python3 -c 'import tkinter; r = tkinter.Tk(); r.withdraw(); print(r.clipboard_get(type="UTF8_STRING"), end="")')
  expect_equal "the text copied" "$rows" "$(printf '%s' "$copied" | tr -d '\r')"
else
  echo "Python has no tkinter here: the clipboard is not read back, the rows were read from the table"
fi
press "$report" Escape
wait_gone "$report"

# Help, About: the only item.
press "$main" alt+h
press "$main" Return
about=$(find_window '^About TROVELIN$')
screenshot about
expect_equal "the version" "Version 1.3" "$(control_text "About TROVELIN" 4703)"
expect_equal "the link to the web page" "https://trovelin.example.org/" "$(control_text "About TROVELIN" 4707)"
press "$about" Escape
sleep 0.5
expect_equal "About after Escape" "$about" "$(xdotool search --onlyvisible --name '^About TROVELIN$' | tail -n 1)"
press "$about" Return
wait_gone "$about"

press "$main" ctrl+q
wait_gone "$main"
wait_exit
expect_equal "the exit code" 0 "$EXIT_CODE"
