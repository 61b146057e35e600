# A failure leaves its message on the screen and the terminal as it was.
source "$(dirname "$0")/lib.sh"

write_pane_script absent.ini
start_pane
wait_for "press any key to continue" 30
send Enter
wait_file status 30
[ "$(cat "$WORK/status")" = 2 ] || fail "exit status $(cat "$WORK/status")"
wait_for "Could not find ini file: absent.ini" 10
expect_terminal_restored
echo PASS
