# The password window, for each set of buttons the component asks for:
# laid out by their number (the edit 124 × k − 10 pixels wide, the buttons
# 114 wide every 124), answered by the keys a mapper presses: the text typed
# and Enter, Escape, or Tab to a button and Space; at most 80 characters.
source "$(dirname "${BASH_SOURCE[0]}")/../packing.sh"
make_app_folder

# buttons asked (c Cancel, a Cancel all, x Abort), the keys after typing,
# the answer, the text it gives
while IFS='|' read -r buttons keys answer text; do
  out=$SCENARIO_DIR/answer-$buttons-$answer
  start_packing_window password "$buttons" "Password" "Enter the password for etna.zip" "$(winpath "$out")"
  window=$(find_window '^Password$')
  expect_equal "the prompt" "Enter the password for etna.zip" "$(control_text Password 3701)"
  lines=$(read_window Password)
  k=$((1 + ${#buttons} - $(tr -cd '-' <<<"$buttons" | wc -c)))
  # Pixels at 96 dots per inch, scaled as the OK button (114 wide) is.
  ok_width=$(awk -F'\t' '$1 == 1 { split($3, p, " "); print p[3] }' <<<"$lines")
  px() { echo $((($1 * ok_width * 2 + 114) / 228)); }
  edit=($(awk -F'\t' '$1 == 3702 { print $3 }' <<<"$lines"))
  expect_equal "the edit's width for $k buttons" "$(px $((124 * k - 10)))" "${edit[2]}"
  # The buttons in their order, each as wide as OK, 124 apart from the edit's left.
  shown=$(awk -F'\t' -v left="${edit[0]}" '$2 == "Button" { split($3, p, " "); print $4, p[1] - left, p[3] }' <<<"$lines")
  expected=$(j=0; for b in "-:&Ok" "c:&Cancel" "a:Cancel all" "x:Abort"; do
    [[ $buttons == *${b%%:*}* || $b == -:* ]] || continue
    echo "${b#*:} $(px $((124 * j))) $ok_width"; j=$((j + 1))
  done)
  expect_equal "the buttons for $buttons" "$expected" "$shown"
  [ "$buttons" = cax ] && screenshot password-window
  type_into "$window" "$text"
  press "$window" $keys
  wait_gone "$window"
  wait_exit
  expect_equal "the exit code" 0 "$EXIT_CODE"
  typed=""
  [ "$answer" = 1 ] && typed=${text:0:80}
  expect_equal "the answer to $buttons $keys" "$(printf '%s\n%s\n' "$answer" "$typed")" "$(cat "$out")"
done <<'CASES'
cax|Return|1|open sesame
-|Escape|2|typed, then Escape
-|Return|1|aaaaaaaaaabbbbbbbbbbccccccccccddddddddddeeeeeeeeeeffffffffffgggggggggghhhhhhhhhhiiiii
c|Tab Tab space|2|not this one
ca|Tab Tab Tab space|9|nor this
cax|Tab Tab Tab Tab space|3|stop
x|Escape|2|Escape without a Cancel button
CASES
