#!/usr/bin/env bash
# Installs, from Debian's packages, what building and testing vexo needs
# beyond a fresh Debian or Ubuntu machine, when something is missing. Elsewhere
# (another system, no root and no sudo) it says what to install and lets the
# build go on: the build looks for each library itself, leaves out a part
# whose library is missing with a note, and needs only a compiler, CMake and
# GoogleTest for the program and its tests. VEXO_DEPS=skip skips it.
#
# What the program and its tests need comes first; every optional part is then
# installed by an apt call of its own, so that a package the archive lacks, or
# an archive that cannot be reached, costs only that part. apt's and dpkg's
# output goes to a log (VEXO_DEPS_LOG, else ${TMPDIR:-/tmp}/vexo-install-deps.log),
# the terminal gets one line a step. It exits with 1 only when what the
# program needs is missing and could not be installed.
set -uo pipefail

[ "${VEXO_DEPS:-}" = skip ] && exit 0

os_release=${VEXO_DEPS_OS_RELEASE:-/etc/os-release}  # another one for the tests
debian_like() {
    [ -r "$os_release" ] && grep -qE '^(ID|ID_LIKE)=.*(debian|ubuntu)' "$os_release" &&
        command -v dpkg-query >/dev/null && command -v apt-get >/dev/null
}
debian_like || exit 0

parts=(required tmux clang format cairo cli11 benchmark dpkg python)
declare -A title=(
    [required]="the program and its tests"
    [tmux]="tmux, for the terminal tests"
    [clang]="clang and its runtime, for the fuzz targets and check-clang"
    [format]="clang-format, for check-format"
    [cairo]="cairo, for vexo-plot and the scan's figure"
    [cli11]="CLI11, for the companion tools"
    [benchmark]="Google Benchmark, for the benchmark"
    [dpkg]="dpkg-dev, for the Debian package"
    [python]="pybind11 and numpy, for the Python module and its tests"
)

installed() { dpkg-query -W -f='${Status}' "$1" 2>/dev/null | grep -q "install ok installed"; }
in_archive() { apt-cache pkgnames "$1" 2>/dev/null | grep -qxF -- "$1"; }

# The major version of the clang on PATH, else of the one that the archive's
# clang package brings; empty when neither is known.
clang_major() {
    local version
    if command -v clang >/dev/null; then
        version=$(clang -dumpversion 2>/dev/null)
        echo "${version%%.*}"
    else
        apt-cache depends clang 2>/dev/null | sed -n 's/^ *Depends: clang-\([0-9][0-9]*\)$/\1/p' | head -n 1
    fi
}

# The sanitizer and fuzzer runtime of clang N goes by a versioned name that
# moves with the distribution's clang: libclang-rt-N-dev where the archive
# has it, inside libclang-common-N-dev on releases from before the split.
clang_runtime() {
    local runtime=libclang-rt-$1-dev
    if installed "$runtime" || in_archive "$runtime" || ! in_archive "libclang-common-$1-dev"; then
        echo "$runtime"
    else
        echo "libclang-common-$1-dev"
    fi
}

packages_of() {
    case $1 in
    required) echo cmake g++ make libgtest-dev libgmock-dev ;;
    tmux) echo tmux ;;
    clang)
        local major
        major=$(clang_major)
        command -v clang >/dev/null || echo clang
        [ -z "$major" ] || clang_runtime "$major"
        ;;
    format) echo clang-format ;;
    cairo) echo libcairo2-dev ;;
    cli11) echo libcli11-dev ;;
    benchmark) echo libbenchmark-dev ;;
    dpkg) echo dpkg-dev ;;
    python) echo pybind11-dev python3-dev python3-numpy python3-pytest ;;
    esac
}

declare -A missing
find_missing() {
    local part p list
    for part in "${parts[@]}"; do
        list=""
        for p in $(packages_of "$part"); do
            installed "$p" || list+="${list:+ }$p"
        done
        missing[$part]=$list
    done
}
all_missing() {
    local part all=""
    for part in "${parts[@]}"; do
        [ -z "${missing[$part]}" ] || all+="${all:+ }${missing[$part]}"
    done
    echo "$all"
}

find_missing
[ -z "$(all_missing)" ] && exit 0

sudo=""
if [ "$(id -u)" -ne 0 ]; then
    if command -v sudo >/dev/null && sudo -n true 2>/dev/null; then sudo=sudo; else
        echo "vexo: not installed (no root, no sudo): $(all_missing); the build goes on without what they bring" >&2
        exit 0
    fi
fi

log=${VEXO_DEPS_LOG:-${TMPDIR:-/tmp}/vexo-install-deps.log}
if ! : >"$log" 2>/dev/null; then
    log=$(mktemp "${TMPDIR:-/tmp}/vexo-install-deps-XXXXXX") || log=/dev/null
fi
apt() { $sudo env DEBIAN_FRONTEND=noninteractive apt-get -o Dpkg::Use-Pty=0 "$@" >>"$log" 2>&1; }

echo "vexo: installing what is missing from Debian's packages (apt's output is in $log)"
if apt update -qq; then
    echo "vexo: package lists updated"
else
    echo "vexo: note: the package lists could not be updated (offline, or no archive?); going on with those there are"
fi
# The lists may name the packages differently now (the clang runtime).
find_missing

for part in "${parts[@]}"; do
    [ -n "${missing[$part]}" ] || continue
    # shellcheck disable=SC2086 # a list of package names
    if apt install -y -qq --no-install-recommends ${missing[$part]}; then
        echo "vexo: installed ${title[$part]}: ${missing[$part]}"
    elif [ "$part" = required ]; then
        echo "vexo: could not install what ${title[$part]} need (${missing[$part]})"
    else
        echo "vexo: note: could not install ${title[$part]} (${missing[$part]}); the build leaves that part out"
    fi
done

still=""
for p in $(packages_of required); do installed "$p" || still+="${still:+ }$p"; done
if [ -n "$still" ]; then
    echo "vexo: the program and its tests need $still, which could not be installed (see $log):" \
        "install them by hand, or the build will stop where it needs them" >&2
    exit 1
fi
exit 0
