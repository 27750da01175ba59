# "SFX Options" (Setup, SFX Options from the main window's menu): every
# field typed and every choice made with keys as a mapper makes them; OK
# writes the [SFX] section as the Qt window does (the six settings in their
# order), Cancel and Escape write nothing, and OK with "Other" and no icon
# file asks for one and writes nothing either.
source "$(dirname "${BASH_SOURCE[0]}")/../packing.sh"
make_app_folder
start_trovelin
main=$(find_window '^Trovelin$')
open_sfx() {
  press "$main" alt+s Down Return
  sfx=$(find_window '^SFX Options$')
}

# It opens on the defaults when the settings have no [SFX].
expect_equal "no [SFX] at first" "" "$(ini_section SFX)"
open_sfx
expect_equal "the caption shown" "Install Kingpin Map" "$(control_text "SFX Options" 3001)"
expect_equal "the message shown" "<none>" "$(control_text "SFX Options" 3003)"
screenshot sfx-options
# The caption has the focus with its text chosen, so typing replaces it; Tab
# goes through the fields, the arrows through a group's choices.
type_into "$sfx" "Etna Map Pack"
press "$sfx" Tab
type_into "$sfx" "Read the readme first"
press "$sfx" Tab Down Down Tab
type_into "$sfx" 'notepad.exe|><\main\maps\etna.txt'
press "$sfx" Tab Tab Down Down Tab Down
press "$sfx" Return
wait_gone "$sfx"
expect_equal "the [SFX] section" "Caption=Etna Map Pack
Message=Read the readme first
MessageType=Confirmation
CommandLine=notepad.exe|><\main\maps\etna.txt
OverwriteMode=Never
Icon=sfx" "$(ini_section SFX)"

# Opened again it shows what was stored; changes then cancelled leave the
# file as it was, with the button or with Escape.
before=$(ini_section SFX)
for key in Escape "Tab Tab Tab Tab Tab Tab Tab space"; do
  open_sfx
  expect_equal "the caption read back" "Etna Map Pack" "$(control_text "SFX Options" 3001)"
  expect_equal "the command read back" 'notepad.exe|><\main\maps\etna.txt' "$(control_text "SFX Options" 3008)"
  type_into "$sfx" "Changed"
  press "$sfx" $key
  wait_gone "$sfx"
  expect_equal "[SFX] after Cancel ($key)" "$before" "$(ini_section SFX)"
done

# "Other" without a file: OK says so and stays; nothing is written.
open_sfx
press "$sfx" Tab Tab Tab Tab Tab Tab Down
press "$sfx" Return
ask=$(other_window '^Trovelin$' "$main")
read_window Trovelin | grep -q "Please select a custom icon." || { echo "no request for an icon" >&2; exit 1; }
press "$ask" Return
wait_gone "$ask"
press "$sfx" Escape
wait_gone "$sfx"
expect_equal "[SFX] after asking" "$before" "$(ini_section SFX)"

# A caption beyond ASCII (UTF-8 in the file) shows as it is and OK writes it
# back unchanged.
sed -i 's/^Caption=.*/Caption=Ätna – Ölmühle/' "$APP/trovelin.ini"
open_sfx
expect_equal "the caption beyond ASCII" "Ätna – Ölmühle" "$(control_text "SFX Options" 3001)"
press "$sfx" Return
wait_gone "$sfx"
expect_equal "the caption written back" "Caption=Ätna – Ölmühle" "$(ini_section SFX | head -n 1)"

# "Other" with "...": the system's file dialog; an icon the self-extracting
# program cannot show (16 × 16) is refused with a warning, a 32 × 32 one with
# 16 colours is taken, and OK stores its file.
python3 - "$SCENARIO_DIR/small.ico" <<'PY'
import struct, sys
size, bits = 16, 4
colours = 1 << bits
pixels, mask = (size * bits + 31) // 32 * 4 * size, (size + 31) // 32 * 4 * size
image = struct.pack('<IiiHHIIiiII', 40, size, 2 * size, 1, bits, 0, pixels + mask, 0, 0, colours, 0)
image += b'\0\0\0\0' * colours + b'\x11' * pixels + b'\0' * mask
head = struct.pack('<HHH', 0, 1, 1) + struct.pack('<BBBBHHII', size, size, colours, 0, 1, bits, len(image), 22)
open(sys.argv[1], 'wb').write(head + image)
PY
cp "$APP/sfx.ico" "$SCENARIO_DIR/mine.ico"
open_sfx
press "$sfx" Tab Tab Tab Tab Tab Tab Down Tab space
for icon in small mine; do
  open=$(find_window '^Select An Icon$')
  type_into "$open" "$(winpath "$SCENARIO_DIR/$icon.ico")"
  press "$open" Return
  wait_gone "$open"
  if [ $icon = small ]; then
    warning=$(other_window '^Trovelin$' "$main")
    read_window Trovelin | grep -qF "The icon $(winpath "$SCENARIO_DIR/small.ico") is not 32x32 with 16 colors" ||
      { echo "no warning about small.ico" >&2; exit 1; }
    press "$warning" Return
    wait_gone "$warning"
    press "$sfx" space
  fi
done
screenshot sfx-options-other
press "$sfx" Tab Tab space
wait_gone "$sfx"
expect_equal "the icon stored" "Icon=$(winpath "$SCENARIO_DIR/mine.ico")" "$(ini_section SFX | tail -n 1)"

press "$main" ctrl+q
wait_gone "$main"
wait_exit
expect_equal "the exit code" 0 "$EXIT_CODE"
