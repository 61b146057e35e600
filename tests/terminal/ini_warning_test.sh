# A warning on the INI file is read before the run, not after it: in a
# terminal it waits on the screen for a key, and standard error still has it
# when the run has ended.
source "$(dirname "$0")/lib.sh"

write_model_data
write_ini 300
sed -i 's/^lambda /lamda /' "$WORK/run.ini"

cat > "$WORK/pane.sh" <<PANE
'$VEXO' run.ini
echo \$? > status
PANE
start_pane
wait_for "press any key to continue" 30
send Enter
wait_for "pair 5 .lambda. has the key .lamda.; the value is read a" 30
wait_for "press any key to continue" 5
screen | grep -q "Starting new MC calculations" && fail "the run began before the warning was read"
send Enter
wait_file status 60
[ "$(cat "$WORK/status")" = 1 ] || fail "exit status $(cat "$WORK/status")"
[ -s "$WORK/final.gr" ] || fail "no final.gr"
echo PASS
