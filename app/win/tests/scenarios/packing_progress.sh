# "Packing into ZIP" as a pack fills it: the file, the two panels and the
# bars (a position beyond the end shows full); its Cancel, pressed with the
# keyboard while it shows without holding anything up, asks once for the run
# to stop and the batch's end clears it; Escape then only hides it.
source "$(dirname "${BASH_SOURCE[0]}")/../packing.sh"
make_app_folder
out=$SCENARIO_DIR/progress
start_packing_window progress "$(winpath "$out")"
window=$(find_window '^Packing into ZIP$')
expect_equal "the file" 'main\maps\k9combo.bsp' "$(control_text "Packing into ZIP" 3501)"
expect_equal "the panels" "Total size: 10 Kb
3 files" "$(control_items "Packing into ZIP" 3504)"
screenshot packing-progress
# Cancel has the focus, the one control that takes it.
press "$window" space
for i in $(seq 1 50); do [ -s "$out" ] && break; sleep 0.1; done
expect_equal "what Cancel asked, the bars half and full" "cancel 5001 10001" "$(cat "$out")"
expect_equal "the file after the batch's end" "" "$(control_text "Packing into ZIP" 3501)"
expect_equal "the panels after the batch's end" "" "$(control_items "Packing into ZIP" 3504 | tr -d '\n')"
# Disabled, it asks no more.
press "$window" space Return
sleep 0.5
expect_equal "what Cancel asked, once" "cancel 5001 10001" "$(cat "$out")"
press "$window" Escape
wait_gone "$window"
wait_exit
expect_equal "the exit code" 0 "$EXIT_CODE"
expect_equal "what Cancel asked and the bars at the end" "cancel 5001 10001
1 1" "$(cat "$out")"
