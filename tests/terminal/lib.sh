# Helpers for driving vexo in a pseudo-terminal through tmux. Each test has
# its own tmux server and scratch directory. The server's socket lies in a
# directory of the test's own, removed with it: tmux leaves a stopped
# server's socket behind, and the shared socket directory would fill with
# one for every test ever run.
set -euo pipefail

VEXO=$1
SOURCE_DIR=$2
SYNTHETIC_FQ=$3
WORK=$(mktemp -d)
SOCKET_DIR=$(mktemp -d)
SOCKET="$SOCKET_DIR/tmux"
trap 'tmux -S "$SOCKET" kill-server 2>/dev/null || true; rm -rf "$WORK" "$SOCKET_DIR"' EXIT

fail() { echo "FAIL: $*" >&2; echo "--- screen ---" >&2; screen >&2 || true; exit 1; }

# Starts a shell script in an 80 x 25 pane; the script runs in $WORK.
start_pane() {
    # A server that kill-server has just stopped may still hold the socket
    # for a moment ("server exited unexpectedly"): then the start is tried
    # again.
    local tries=0
    until tmux -S "$SOCKET" -f /dev/null new-session -d -x 80 -y 25 -s t "cd '$WORK' && bash ./pane.sh; sleep 600"; do
        tries=$((tries + 1))
        [ $tries -lt 10 ] || { echo "FAIL: no tmux server" >&2; exit 1; }
        sleep 0.2
    done
}

screen() { tmux -S "$SOCKET" capture-pane -p -t t; }
screen_row() { screen | sed -n "${1}p"; }
send() { tmux -S "$SOCKET" send-keys -t t "$@"; }

# Waits until the screen shows the text (a grep -E pattern), up to $2 seconds.
wait_for() {
    local pattern=$1 limit=${2:-60} waited=0
    until screen | grep -qE -- "$pattern"; do
        sleep 0.2
        waited=$((waited + 1))
        [ $waited -lt $((limit * 5)) ] || fail "timed out waiting for: $pattern"
    done
}

wait_gone() {
    local pattern=$1 limit=${2:-60} waited=0
    while screen | grep -qE -- "$pattern"; do
        sleep 0.2
        waited=$((waited + 1))
        [ $waited -lt $((limit * 5)) ] || fail "timed out waiting for the end of: $pattern"
    done
}

# Waits for a file that the pane script writes when vexo has ended.
wait_file() {
    local file=$1 limit=${2:-60} waited=0
    until [ -s "$WORK/$file" ]; do
        sleep 0.2
        waited=$((waited + 1))
        [ $waited -lt $((limit * 5)) ] || fail "timed out waiting for $file"
    done
}

# The pane script: records the terminal settings, runs vexo with the given
# arguments (its process id in vexo.pid), records its status and the
# settings again.
write_pane_script() {
    cat > "$WORK/pane.sh" <<PANE
stty -g > stty.before
bash -c 'echo \$\$ > vexo.pid; exec "\$0" "\$@"' '$VEXO' $*
echo \$? > status
stty -g > stty.after
PANE
}

# The settings of the pane's terminal now, read from outside the pane.
pane_stty() { stty -F "$(tmux -S "$SOCKET" display -p -t t '#{pane_tty}')" -g; }

# Ends the pane and its tmux server, so that start_pane can begin anew.
stop_pane() { tmux -S "$SOCKET" kill-server 2>/dev/null || true; }

expect_terminal_restored() {
    cmp -s "$WORK/stty.before" "$WORK/stty.after" || fail "terminal settings changed: $(cat "$WORK/stty.before") -> $(cat "$WORK/stty.after")"
}

# A small calculation in $WORK: data.iff, the model F(Q) of the end-to-end
# tests, and run.ini with the given NMCS and data file (data.iff by default).
write_model_data() { "$SYNTHETIC_FQ" > "$WORK/data.iff"; }
write_ini() {
    printf '%s\n' "Name_of_input_file ${2:-data.iff}" "Name_of_temp_GR_file run.gr" "dR 0.1" "Rmax 10" \
        "lambda 10" "miu 1" "gamma 1" "delta 1" "kappa 1000" "NMCS $1" "dG_start 0.05" "powR 0" \
        "powS 2" "Key_to_use_constrain 0" "Rdown 1.5" "ro0 0.0213" > "$WORK/run.ini"
}
