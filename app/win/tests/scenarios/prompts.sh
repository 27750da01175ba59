# The window services (Prompts.cpp) through prompts-probe.exe: message boxes
# with the caption, text and buttons asked for, answered by keys; the file
# dialogs with their filters, folder and name, answered by typed names; a
# modeless dialog's Cancel pressed while the program is busy pumping events.
# The screenshots of the boxes and dialogs stay in the scenario's folder.
cp "$PROMPTS_PROBE_EXE" "$SCENARIO_DIR/prompts-probe.exe"
probe=$SCENARIO_DIR/prompts-probe.exe

# message: the box, its text read back, the key a mapper presses (or the
# button clicked, click:TEXT), the answer.
text=$'The archive is there.\nReplace it? \xc3\xa9'
while read -r icon buttons key answer; do
  start_program "$probe" message "Replace Archive" "$text" "$icon" "$buttons"
  box=$(find_window '^Replace Archive$')
  screenshot "message-$buttons-${key#click:}"
  control_text "Replace Archive" 65535 >"$SCENARIO_DIR/text"
  expect_equal "the text of the $buttons box" 'The archive is there.\nReplace it? é' "$(cat "$SCENARIO_DIR/text")"
  if [[ $key == click:* ]]; then click_control "Replace Archive" "$(control_id "Replace Archive" "${key#click:}")"
  else press "$box" "$key"; fi
  wait_gone "$box"
  wait_exit
  expect_equal "the exit code" 0 "$EXIT_CODE"
  expect_equal "the answer of $buttons to $key" "$answer" "$(cat "$SCENARIO_DIR/program.out")"
done <<'CASES'
Information Ok Return Ok
Warning OkCancel Escape Cancel
Error OkCancel Return Ok
Question YesNo y Yes
Question YesNo n No
Warning YesNo click:No No
Warning OkCancel click:OK Ok
CASES

# open-several: two maps picked by name in the folder offered; the filter's
# descriptions listed in the dialog's file types.
maps=$SCENARIO_DIR/maps
mkdir -p "$maps"
touch "$maps/dm_one.bsp" "$maps/dm_two.bsp" "$maps/notes.txt"
start_program "$probe" open-several "Open Maps" "Maps|*.bsp;*.map|All files|*.*" bsp "$(winpath "$maps")" ""
dialog=$(find_window '^Open Maps$')
screenshot open-several
types=$(control_items "Open Maps" 1136 | tr '\n' '|')
expect_equal "the file types" "Maps|All files|" "$types"
type_into "$dialog" '"dm_one.bsp" "dm_two.bsp"'
press "$dialog" Return
wait_gone "$dialog"
wait_exit
expect_equal "the exit code" 0 "$EXIT_CODE"
expect_equal "the maps chosen" "$(winpath "$maps/dm_one.bsp")|$(winpath "$maps/dm_two.bsp")|" \
  "$(tr '\n' '|' <"$SCENARIO_DIR/program.out")"

# open: a typed name need not exist; Escape gives none.
start_program "$probe" open "Open Map" "Maps|*.bsp" "" "$(winpath "$maps")" ""
dialog=$(find_window '^Open Map$')
type_into "$dialog" "dm_three.bsp"
press "$dialog" Return
wait_gone "$dialog"
wait_exit
expect_equal "the map typed" "$(winpath "$maps/dm_three.bsp")" "$(cat "$SCENARIO_DIR/program.out")"
start_program "$probe" open "Open Map" "Maps|*.bsp" "" "$(winpath "$maps")" ""
dialog=$(find_window '^Open Map$')
press "$dialog" Escape
wait_gone "$dialog"
wait_exit
expect_equal "the answer to Escape" "" "$(cat "$SCENARIO_DIR/program.out")"

# save: the name offered, the default extension added, and an existing file
# taken without a question (whoever asked for the name asks about that).
touch "$maps/release.zip"
start_program "$probe" save "Extract to ZIP" "ZIP archives|*.zip" zip "$(winpath "$maps")" release
dialog=$(find_window '^Extract to ZIP$')
screenshot save
press "$dialog" Return
wait_gone "$dialog"
wait_exit
expect_equal "the archive's name" "$(winpath "$maps/release.zip")" "$(cat "$SCENARIO_DIR/program.out")"

# pump: Escape reaches the modeless dialog's Cancel while the program is busy
# pumping; the pointer over it showed the wait cursor, and the arrow after.
start_program "$probe" pump
probe_window=$(find_window '^Probe$')
read -r x y w h <<<"$(geometry "$probe_window")"
xdotool mousemove --sync $((x + 20)) $((y + h / 2))
sleep 0.5
xdotool mousemove --sync $((x + 30)) $((y + h / 2))
sleep 0.5
press "$probe_window" Escape
wait_exit
expect_equal "the exit code" 0 "$EXIT_CODE"
expect_equal "what the busy program saw" "cancelled|busy: wait|after: arrow|" "$(tr '\n' '|' <"$SCENARIO_DIR/program.out")"
