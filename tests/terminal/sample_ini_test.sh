# Without an argument vexo shows its title page, waits for a key, writes the
# sample INI file and leaves the terminal as it found it.
source "$(dirname "$0")/lib.sh"

write_pane_script
start_pane
wait_for "press any key to continue" 30
sleep 1
[ ! -e "$WORK/vexo.ini" ] || fail "vexo.ini written before the key"
screen_row 3 | grep -q '#' || fail "no block letters on row 3"
screen_row 9 | grep -q '^                     A PROGRAM FOR IMAGE-RECONSTRUCTION TYPE' || fail "row 9"
send x
wait_file status 30
[ "$(cat "$WORK/status")" = 0 ] || fail "exit status $(cat "$WORK/status")"
[ -s "$WORK/vexo.ini" ] || fail "no vexo.ini"
wait_for "A sample INI file has been created: vexo.ini" 10
expect_terminal_restored
echo PASS
