# Every way out of a run leaves the terminal as it found it: the normal end,
# a refusal, SIGTERM, Ctrl-C and SIGHUP in the loop, Ctrl-C at the title
# page, and Ctrl-Z, fg and q. The terminal is raw while the run goes on, so
# each comparison tells something. A terminal that goes away ends the run
# with its files written.
source "$(dirname "$0")/lib.sh"

write_model_data
LC_ALL=C awk 'BEGIN { srand(7); for (i = 0; i < 4096; i++) printf "%c", int(rand() * 256) }' > "$WORK/binary.iff"

progress='^[0-9]+ +[0-9]+ +-?[0-9]+\.[0-9]{4} '

# Starts the pane script in a fresh pane and waits for the title page; with
# "loop" it passes it and waits until the loop runs, with the terminal raw.
begin_run() {
    stop_pane
    rm -f "$WORK"/*status "$WORK"/stty.* "$WORK"/vexo.pid "$WORK"/*.gr "$WORK"/final.iff
    start_pane
    wait_for "press any key to continue" 30
    [ "$(pane_stty)" != "$(cat "$WORK/stty.before")" ] || fail "the terminal is not raw at the title page"
    if [ "${1:-}" = loop ]; then
        send Enter
        wait_for "$progress" 30
    fi
}

# Waits for the end and checks the status and the restored terminal.
expect_end() {  # case, exit status, text left on the screen
    wait_file status 60
    [ "$(cat "$WORK/status")" = "$2" ] || fail "$1: exit status $(cat "$WORK/status"), expected $2"
    wait_for "$3" 10
    expect_terminal_restored
    echo "ok: $1"
}

write_pane_script run.ini
write_ini 3000 data.iff
begin_run
send Enter
expect_end "normal end" 1 "addressed to:"

write_ini 3000 binary.iff
begin_run
send Enter
expect_end "refusal" 2 "Too much points in the file: binary.iff !"

write_ini 100000000 data.iff
begin_run loop
kill -TERM "$(cat "$WORK/vexo.pid")"
expect_end "SIGTERM in the loop" 143 "addressed to:"
[ -s "$WORK/run.gr" ] || fail "SIGTERM: no temp G(R) file"

begin_run loop
send C-c
expect_end "Ctrl-C in the loop" 130 "addressed to:"

begin_run loop
kill -HUP "$(cat "$WORK/vexo.pid")"
expect_end "SIGHUP in the loop" 129 "addressed to:"

begin_run
send C-c
expect_end "Ctrl-C at the title page" 130 ""
[ ! -e "$WORK/start.gr" ] || fail "Ctrl-C at the title page: start.gr written"

# Ctrl-Z, then fg from a shell with job control, which leaves the terminal
# settings to the program; the shell records them while vexo is stopped.
cat > "$WORK/pane.sh" <<PANE
set -m
stty -g > stty.before
bash -c 'echo \$\$ > vexo.pid; exec "\$0" "\$@"' '$VEXO' run.ini
echo \$? > stopped.status
stty -g > stty.stopped
fg
echo \$? > status
stty -g > stty.after
PANE
begin_run loop
send C-z
wait_file stopped.status 30
[ "$(cat "$WORK/stopped.status")" = 148 ] || fail "Ctrl-Z: status $(cat "$WORK/stopped.status") instead of a stop"
cmp -s "$WORK/stty.before" "$WORK/stty.stopped" || fail "the terminal is not restored while vexo is stopped"
waited=0
until [ "$(pane_stty)" != "$(cat "$WORK/stty.before")" ]; do
    sleep 0.1
    waited=$((waited + 1))
    [ $waited -lt 100 ] || fail "the terminal is not raw again after fg"
done
wait_for "^Keyboard commands:" 10
send q
expect_end "Ctrl-Z, fg, q" 0 "addressed to:"

# A terminal that goes away (a closed window, a dropped connection) hangs
# up: the run ends like q and leaves its files whole.
write_pane_script run.ini
begin_run loop
pid=$(cat "$WORK/vexo.pid")
stop_pane
waited=0
while kill -0 "$pid" 2>/dev/null; do
    sleep 0.1
    waited=$((waited + 1))
    [ $waited -lt 300 ] || fail "vexo runs on after the hangup"
done
[ "$(wc -l < "$WORK/run.gr")" = 103 ] && [ "$(wc -l < "$WORK/final.gr")" = 101 ] ||
    fail "the result files of the hung-up run are not whole"
echo "ok: hangup"

echo PASS
