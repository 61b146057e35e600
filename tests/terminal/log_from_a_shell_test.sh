# "vexo run.ini > log" typed in a shell: the keyboard is a person's, but the
# title page goes to the log, so nothing waits for a key nobody was asked for.
# The run ends on its own with its files, and its last line on the terminal
# (standard error) says how it ended.
source "$(dirname "$0")/lib.sh"

write_model_data
write_ini 300
write_pane_script run.ini '>' log.txt
start_pane
wait_file status 60
[ "$(cat "$WORK/status")" = 1 ] || fail "exit status $(cat "$WORK/status")"
[ -s "$WORK/final.gr" ] || fail "no final.gr"
grep -q "press any key to continue" "$WORK/log.txt" || fail "no title page in the log"
wait_for "vexo: 300 of 300 accepted steps in [0-9]+ passes" 10
wait_for "NMCS reached; every result file" 10
expect_terminal_restored
echo PASS
