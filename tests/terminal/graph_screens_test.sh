# The graph screens during a run: braille pictures with their labels, and any
# key back to the status screen.
source "$(dirname "$0")/lib.sh"

write_model_data
write_ini 100000000

braille=$'\xe2[\xa0-\xa3]'  # the lead bytes of the braille block in UTF-8
write_pane_script run.ini
start_pane
wait_for "press any key to continue" 30
send Enter
wait_for "^Keyboard commands:" 30
wait_for '^[0-9]+ +[0-9]+ ' 30

send g
wait_for "^Difference" 30
screen_row 1 | grep -q '^Noise' || fail "row 1 of the G(R) screen"
# The 30 text rows of the graphics screen are spread over the window's rows.
reduced=$(screen | grep -n '^Reduced' | cut -d: -f1)
rdf=$(screen | grep -n '^RDF' | cut -d: -f1)
[ -n "$reduced" ] && [ "$rdf" = $((reduced + 1)) ] && [ "$reduced" -ge 4 ] && [ "$reduced" -le 5 ] ||
    fail "the labels Reduced and RDF are not on rows 4-6"
screen_row 25 | grep -q '^Difference' || fail "last row of the G(R) screen"
[ "$(screen | LC_ALL=C grep -c "$braille")" -ge 10 ] || fail "no picture on the G(R) screen"
sleep 1
screen | grep -q '^Difference' || fail "the G(R) screen did not wait for its key"

send q   # only closes the screen
wait_for "^Keyboard commands:" 30
wait_for '^[0-9]+ +[0-9]+ ' 30

send i
wait_for "^Difference" 30
screen_row 1 | grep -q '^Structure' || fail "row 1 of the S(Q) screen"
screen_row 2 | grep -q '^Factor' || fail "row 2 of the S(Q) screen"
[ "$(screen | LC_ALL=C grep -c "$braille")" -ge 10 ] || fail "no picture on the S(Q) screen"
tmux -S "$SOCKET" resize-window -t t -x 100 -y 40
wait_for "^Difference" 10
difference=$(screen | grep -n '^Difference' | cut -d: -f1)
[ -n "$difference" ] && [ "$difference" -ge 39 ] || fail "not redrawn at the new size"

send x
wait_for "^Keyboard commands:" 30
[ ! -e "$WORK/status" ] || fail "a key on a graph screen ended the run"
send q
wait_file status 60
[ "$(cat "$WORK/status")" = 0 ] || fail "exit status $(cat "$WORK/status")"
expect_terminal_restored
echo PASS
