# The program starts on a made-up installation and shows its window titled
# "Trovelin"; Alt+F4 closes it and the program ends well.
make_app_folder
start_trovelin
main=$(find_window '^Trovelin$')
expect_equal "the window's title" Trovelin "$(xdotool getwindowname "$main")"
press "$main" alt+F4
wait_gone "$main"
wait_exit
expect_equal "the exit code" 0 "$EXIT_CODE"
