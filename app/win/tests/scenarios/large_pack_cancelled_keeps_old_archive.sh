# An archive packed once; then one of its files grows large (150 MB that do
# not compress), and packing it again is cancelled with the progress
# window's Cancel: "Cancelled.", and the old archive is there byte for byte,
# with no half-written file beside it and no program made.
make_app_folder
start_trovelin "$(winpath "$GAME/main/maps/dm_warehouse.bsp")"
main=$(find_window '^Trovelin$')
extract_to "$main" "$(winpath "$OUT/release.zip")"
done=$(find_window '^Information$')
expect_equal "the first run's message" "Done." "$(control_text Information 65535)"
press "$done" Return
wait_gone "$done"
cp "$OUT/release.zip" "$SCENARIO_DIR/before.zip"

head -c $((150 << 20)) /dev/urandom >"$GAME/main/textures/warehouse/crate_a.tga"
extract_to "$main" "$(winpath "$OUT/release.zip")"
progress=$(find_window '^Packing into ZIP$')
screenshot packing
click_control "Packing into ZIP" 3505
pressed=$(now_ms)
info=$(find_window '^Information$')
echo "note: \"Cancelled.\" came $(($(now_ms) - pressed)) ms after Cancel was clicked"
expect_equal "the message" "Cancelled." "$(control_text Information 65535)"
press "$info" Return
wait_gone "$info"
wait_gone "$progress"

cmp "$SCENARIO_DIR/before.zip" "$OUT/release.zip"
expect_equal "what the folder holds" release.zip "$(ls "$OUT")"

press "$main" ctrl+q
wait_gone "$main"
wait_exit
expect_equal "the exit code" 0 "$EXIT_CODE"
