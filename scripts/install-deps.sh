#!/usr/bin/env bash
# Installs, from Debian's packages, what building and testing vexo needs
# beyond a fresh Debian or Ubuntu machine, when something is missing. Elsewhere
# (another system, no root and no sudo) it says what to install and lets the
# build go on: the build looks for each library itself, leaves out a part
# whose library is missing with a note, and needs only a compiler, CMake and
# GoogleTest for the program and its tests. VEXO_DEPS=skip skips it.
set -euo pipefail

[ "${VEXO_DEPS:-}" = skip ] && exit 0

packages=(cmake g++ make libgtest-dev libgmock-dev libbenchmark-dev tmux
          clang libclang-rt-14-dev libcairo2-dev libcli11-dev dpkg-dev
          pybind11-dev python3-dev python3-numpy python3-pytest)

debian_like() {
    [ -r /etc/os-release ] && grep -qE '^(ID|ID_LIKE)=.*(debian|ubuntu)' /etc/os-release &&
        command -v dpkg-query >/dev/null && command -v apt-get >/dev/null
}
debian_like || exit 0

missing=()
for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

sudo=""
if [ "$(id -u)" -ne 0 ]; then
    if command -v sudo >/dev/null && sudo -n true 2>/dev/null; then sudo=sudo; else
        echo "vexo: not installed (no root, no sudo): ${missing[*]}; the build goes on without what they bring" >&2
        exit 0
    fi
fi
echo "Installing: ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
$sudo apt-get update -qq
$sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
