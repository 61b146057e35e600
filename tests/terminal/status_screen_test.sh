# The status screen of a running calculation as a person sees it.
source "$(dirname "$0")/lib.sh"

write_model_data
# Thermalisation (1 % of NMCS) lasts far longer than the checks below.
write_ini 2000000000

write_pane_script run.ini
start_pane
wait_for "press any key to continue" 30
send Enter
wait_for "^Keyboard commands:" 30

expect_row() {  # row, grep -E pattern
    screen_row "$1" | grep -qE -- "$2" || fail "row $1 is '$(screen_row "$1")', expected /$2/"
}
expect_row 1 '^Starting new MC calculations on: data.iff$'
expect_row 5 '^Rmax = 10    dR = 0.1    nG = 100 +dG = [0-9.e-]+ *$'
[ "$(screen_row 5 | cut -c50-54)" = "dG = " ] || fail "dG label not at column 50"
expect_row 7 '^Qmax = 10    dQ = 0.1    nQ = 95$'
expect_row 10 '^Steps   Acpt.\(%\)  chi2\(Q\)    Noise\(R\)   Probab.     Density   Norm\(G\)  Adv.$'
expect_row 15 '^Thermalising \.\.\. 20000000 accepted steps\.$'
expect_row 18 '^Keyboard commands:$'
expect_row 20 '^<I> Display the Structure Factor\.$'
expect_row 21 '^<G> Display the Reduced RDF\.$'
expect_row 22 '^<Q> Quit the program\.$'
expect_row 23 '^<R> End the run here and write the results\.$'
expect_row 16 '^Accepted steps: [0-9]+ of 2000000000 \([0-9.]+ %\)$'
expect_row 17 '^Elapsed [0-9]+:[0-9]{2}:[0-9]{2}    left about (-|[0-9]+:[0-9]{2}:[0-9]{2})$'

progress='^[0-9]+ +[0-9]+ +-?[0-9]+\.[0-9]{4} +-?[0-9]+\.[0-9]{2} +[0-9]\.[0-9]e[-+][0-9]{3} +-?[0-9]+\.[0-9]{4} +-?[0-9]+\.[0-9]{2} +-?[0-9]+\.[0-9]'
wait_for "$progress" 30
first=$(screen_row 12)
sleep 1
[ "$(screen_row 12)" != "$first" ] || fail "the progress line does not change"

# Every report replaces the value of dG in place.
step=$(screen_row 5 | cut -c55-)
wait_gone "dG = ${step//./\\.} *$" 60
[ "$(screen_row 5 | cut -c50-54)" = "dG = " ] || fail "dG label moved"

# The accepted steps count up at every report; a key acts in either case.
accepted=$(screen_row 16 | sed -E 's/^Accepted steps: ([0-9]+) of.*/\1/')
wait_gone "^Accepted steps: $accepted of" 60
send Q
wait_file status 60
[ "$(cat "$WORK/status")" = 0 ] || fail "Q gave exit status $(cat "$WORK/status")"
wait_for "addressed to:" 10
[ -s "$WORK/final.gr" ] && [ -s "$WORK/run.gr" ] || fail "result files missing"
expect_terminal_restored

# The notice goes when thermalisation ends, the rest of the screen stays.
stop_pane
rm -f "$WORK"/status "$WORK"/*.gr "$WORK"/final.iff
write_ini 1000000
start_pane
wait_for "press any key to continue" 30
send Enter
wait_for "^Keyboard commands:" 30
wait_gone "^Thermalising" 240
expect_row 22 '^<Q> Quit the program\.$'
expect_row 10 '^Steps '
send q
wait_file status 60
expect_terminal_restored
echo PASS
