# A message of more lines than the screen holds (prompts-probe.exe): instead
# of a message box whose buttons fall below the screen's edge, the long
# message's window, wholly on the 1280x900 screen, with its first lines, how
# many more there are and the whole text in a field; its buttons answer as a
# message box's do, by Enter (the first button) and Escape (Cancel or No
# where there is one, else OK). The screenshots stay in the scenario's folder.
cp "$PROMPTS_PROBE_EXE" "$SCENARIO_DIR/prompts-probe.exe"
probe=$SCENARIO_DIR/prompts-probe.exe

text="These files could not be packed:"
for i in $(seq 1 100); do text+=$'\n'"textures/e1u1/missing_$i.tga"; done

# inside WHAT X Y W H: fails unless the rectangle is wholly on the screen.
inside() {
  local what=$1 x=$2 y=$3 w=$4 h=$5
  if ((x < 0 || y < 0 || w <= 0 || h <= 0 || x + w > 1280 || y + h > 900)); then
    echo "$what is not on the 1280x900 screen: $x $y $w $h" >&2
    return 1
  fi
}

while read -r icon buttons key answer first; do
  start_program "$probe" message "Extract to ZIP" "$text" "$icon" "$buttons"
  box=$(find_window '^Extract to ZIP$')
  screenshot "long-$icon-$buttons-$key"
  read_window "Extract to ZIP" >"$SCENARIO_DIR/window"
  inside "the window" $(awk -F'\t' '$1 == "window" { print $2; exit }' "$SCENARIO_DIR/window")
  inside "the $first button" $(awk -F'\t' -v t="$first" '{ s = $4; gsub(/&/, "", s) } $2 == "Button" && s == t { print $3; exit }' "$SCENARIO_DIR/window")
  shown=$(control_text "Extract to ZIP" 5002)
  [[ $shown == 'These files could not be packed:\ntextures/e1u1/missing_1.tga\n'* ]] ||
    { echo "the first lines are not shown: $shown" >&2; false; }
  # The lines shown and the ones said to be left out make the whole text.
  lines=$(($(grep -o '\\n' <<<"$shown" | wc -l)))
  expect_equal "the line after the first ones" "... and $((101 - lines)) more lines" "${shown##*\\n}"
  expect_equal "the whole text in the field" "$(printf '%s' "$text" | awk 1 ORS='\\n' | sed 's/\\n$//')" \
    "$(control_text "Extract to ZIP" 5003 | sed 's/\\r//g')"
  press "$box" "$key"
  wait_gone "$box"
  wait_exit
  expect_equal "the exit code" 0 "$EXIT_CODE"
  expect_equal "the answer of $buttons to $key" "$answer" "$(cat "$SCENARIO_DIR/program.out")"
done <<'CASES'
Warning Ok Return Ok OK
Warning Ok Escape Ok OK
None Ok Return Ok OK
Question OkCancel Return Ok OK
Question OkCancel Escape Cancel OK
Question YesNo Return Yes Yes
Question YesNo Escape No Yes
Error YesNo n No No
CASES
