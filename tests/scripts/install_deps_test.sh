#!/usr/bin/env bash
# tests/scripts/install_deps_test.sh SOURCE
# Runs scripts/install-deps.sh on a PATH that holds only fakes of apt-get,
# apt-cache, dpkg-query, id, sudo (and clang where a case has one) beside
# the plain tools it uses, so nothing is installed. Each fake keeps its state
# in the case's folder: the installed packages, the archive's, and every
# apt-get call.
set -euo pipefail
script=$1/scripts/install-deps.sh
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

tools=$work/tools
mkdir -p "$tools"
for tool in bash env grep sed head mktemp cat true; do ln -s "$(type -P "$tool")" "$tools/$tool"; done
fake() { cat >"$tools/$1"; chmod +x "$tools/$1"; }
fake dpkg-query <<'EOF'
#!/bin/bash
package=${!#}
grep -qxF -- "$package" "$FAKE_DIR/installed" && { printf 'install ok installed'; exit 0; }
echo "dpkg-query: no packages found matching $package" >&2
exit 1
EOF
fake apt-get <<'EOF'
#!/bin/bash
words=()
while [ $# -gt 0 ]; do
    case $1 in -o) shift ;; -*) ;; *) words+=("$1") ;; esac
    shift
done
echo "${FAKE_SUDO:+sudo }${words[*]}" >>"$FAKE_DIR/calls"
[ "${DEBIAN_FRONTEND:-}" = noninteractive ] || { echo "E: asks questions"; exit 100; }
[ -e "$FAKE_DIR/offline" ] && { echo "E: Could not resolve 'deb.debian.org'"; exit 100; }
[ "${words[0]}" = install ] || exit 0
for package in "${words[@]:1}"; do
    grep -qxF -- "$package" "$FAKE_DIR/archive" || { echo "E: Unable to locate package $package"; exit 100; }
done
for package in "${words[@]:1}"; do
    echo "Selecting previously unselected package $package."
    echo "$package" >>"$FAKE_DIR/installed"
done
EOF
fake apt-cache <<'EOF'
#!/bin/bash
case $1 in
pkgnames) grep -F -- "$2" "$FAKE_DIR/archive" | grep "^$2" ;;
depends) [ -s "$FAKE_DIR/clang-default" ] && printf 'clang\n  Depends: clang-%s\n' "$(cat "$FAKE_DIR/clang-default")" ;;
esac
exit 0
EOF
fake id <<'EOF'
#!/bin/bash
echo "${FAKE_UID:-0}"
EOF
fake sudo <<'EOF'
#!/bin/bash
[ -e "$FAKE_DIR/no-sudo" ] && { echo "sudo: a password is required" >&2; exit 1; }
[ "$1" = -n ] && shift
FAKE_SUDO=1 exec "$@"
EOF
printf 'ID=debian\nVERSION_ID="13"\n' >"$work/os-release"

everything=$(printf '%s\n' cmake g++ make libgtest-dev libgmock-dev tmux clang libclang-rt-14-dev clang-format libcairo2-dev \
    libcli11-dev libbenchmark-dev dpkg-dev pybind11-dev python3-dev python3-numpy python3-pytest)

# start NAME: a machine with everything installed, clang 14 on PATH, an
# archive that has everything, root. The case then takes away what it needs.
start() {
    dir=$work/$1
    mkdir -p "$dir/bin"
    echo "$everything" >"$dir/installed"
    echo "$everything" >"$dir/archive"
    : >"$dir/calls"
    with_clang 14.0.6
    uid=0
    extra=()
}
with_clang() { printf '#!/bin/bash\necho %s\n' "$1" >"$dir/bin/clang" && chmod +x "$dir/bin/clang"; }
without_clang() { rm -f "$dir/bin/clang"; }
uninstall() { local p; for p in "$@"; do sed -i "/^$p\$/d" "$dir/installed"; done; }
unarchive() { local p; for p in "$@"; do sed -i "/^$p\$/d" "$dir/archive"; done; }
run() {
    status=0
    env -i PATH="$dir/bin:$tools" TMPDIR="$dir" FAKE_DIR="$dir" FAKE_UID="$uid" \
        VEXO_DEPS_OS_RELEASE="$work/os-release" "${extra[@]}" \
        "$tools/bash" "$script" >"$dir/out" 2>"$dir/err" || status=$?
}
expect_status() { [ "$status" -eq "$1" ] || fail "$(basename "$dir"): exit $status, not $1: $(cat "$dir/out" "$dir/err")"; }
expect_calls() {  # the apt-get calls, one an argument
    local want
    want=$(printf '%s\n' "$@")
    [ "$(cat "$dir/calls")" = "$want" ] ||
        fail "$(basename "$dir"): apt-get was called as"$'\n'"$(cat "$dir/calls")"$'\n'"not"$'\n'"$want"
}
expect_out() { grep -q -- "$1" "$dir/out" || fail "$(basename "$dir"): no '$1' in: $(cat "$dir/out")"; }
expect_err() { grep -q -- "$1" "$dir/err" || fail "$(basename "$dir"): no '$1' on stderr: $(cat "$dir/err")"; }
expect_silence() { [ ! -s "$dir/out" ] || fail "$(basename "$dir"): said $(cat "$dir/out")"; expect_no_err; }
expect_no_err() { [ ! -s "$dir/err" ] || fail "$(basename "$dir"): said on stderr $(cat "$dir/err")"; }
expect_quiet_apt() {  # apt's own words go to the log, never to the terminal
    ! grep -qE '^(E:|Selecting)' "$dir/out" "$dir/err" || fail "$(basename "$dir"): apt's output on the terminal"
    [ -s "$dir/vexo-install-deps.log" ] || fail "$(basename "$dir"): no log in TMPDIR"
}

# Nothing missing: no apt at all, not a word.
start complete
run
expect_status 0
expect_calls
expect_silence

# One optional package missing: that one is asked for, nothing else.
start one-missing
uninstall libcairo2-dev
run
expect_status 0
expect_calls update "install libcairo2-dev"
expect_out "installed cairo"
expect_quiet_apt
[ "$(wc -l <"$dir/out")" -eq 3 ] || fail "one-missing: not one line a step: $(cat "$dir/out")"

# apt cannot reach its archive and an optional part is missing: a note, and
# success, since the program needs none of it.
start offline-optional
uninstall tmux
touch "$dir/offline"
run
expect_status 0
expect_calls update "install tmux"
expect_out "note: the package lists could not be updated"
expect_out "note: could not install tmux"
expect_quiet_apt
expect_no_err

# Offline with a package of the program's missing too: every part is still
# tried, and the failure names what the build lacks.
start offline-required
uninstall libgmock-dev tmux
touch "$dir/offline"
run
expect_status 1
expect_calls update "install libgmock-dev" "install tmux"
expect_err "need libgmock-dev"

# A name the archive lacks costs only its part: the parts go one an apt call.
start archive-lacks
uninstall tmux libcli11-dev python3-pytest
unarchive libcli11-dev
run
expect_status 0
expect_calls update "install tmux" "install libcli11-dev" "install python3-pytest"
expect_out "installed tmux"
expect_out "note: could not install CLI11"
expect_out "installed pybind11"

# The clang runtime, by what the archive has: for the clang on PATH, else for
# the clang that the archive's clang package brings.
clang_case() {  # NAME, the clang on PATH or "", the archive's clang, what the archive has besides
    start "clang-$1"
    if [ -n "$2" ]; then with_clang "$2"; else without_clang; uninstall clang; fi
    echo "$3" >"$dir/clang-default"
    uninstall libclang-rt-14-dev
    unarchive libclang-rt-14-dev
    # shellcheck disable=SC2086 # a list of names
    printf '%s\n' $4 >>"$dir/archive"
}
clang_case archive-default "" 19 "clang-19 libclang-rt-19-dev libclang-rt-18-dev libclang-common-19-dev"
run
expect_status 0
expect_calls update "install clang libclang-rt-19-dev"
clang_case on-path 16.0.6 19 "libclang-rt-16-dev libclang-rt-19-dev"
run
expect_status 0
expect_calls update "install libclang-rt-16-dev"
clang_case on-path-major-only 18 19 "libclang-rt-18-dev"
run
expect_status 0
expect_calls update "install libclang-rt-18-dev"
# A release from before the runtime's package of its own: the runtime comes
# with libclang-common, asked for when missing and enough when installed.
clang_case before-split 14.0.0 14 "libclang-common-14-dev"
run
expect_status 0
expect_calls update "install libclang-common-14-dev"
clang_case before-split-installed 14.0.0 14 "libclang-common-14-dev"
echo libclang-common-14-dev >>"$dir/installed"
run
expect_status 0
expect_calls

# Not root: through sudo where it needs no password, else only a word.
start sudo
uninstall tmux
uid=1000
run
expect_status 0
expect_calls "sudo update" "sudo install tmux"
start no-sudo
uninstall tmux libgtest-dev
uid=1000
touch "$dir/no-sudo"
run
expect_status 0
expect_calls
expect_err "no root, no sudo): libgtest-dev tmux"

# VEXO_DEPS=skip: nothing at all, whatever is missing.
start skip
uninstall tmux cmake
extra=(VEXO_DEPS=skip)
run
expect_status 0
expect_calls
expect_silence

echo "install-deps.sh: every case as expected"
