#!/usr/bin/env bash
# scripts/check-install.sh BUILD
# Installs the programs into a scratch prefix and unpacks the Debian package
# of BUILD into another; from each, vexo runs the bundled example and
# vexo-scan answers --help, as a user's would after an install, and a project
# of its own (tests/consumer) builds against the library with
# find_package(vexo) and writes from the example what vexo writes; where the
# Python module was built, the installed one imports and reconstructs. The
# package is checked to be one as Debian's own are: a machine-readable
# copyright file, stripped binaries, compressed man pages, a description of
# more than its summary line.
set -euo pipefail
build=$(cd "${1:-build}" && pwd)
cache_value() { sed -n "s/^$1:[A-Z]*=//p" "$build/CMakeCache.txt"; }
version=$(cache_value CMAKE_PROJECT_VERSION)
source=$(cache_value vexo_SOURCE_DIR)
compiler=$(cache_value CMAKE_CXX_COMPILER)
libdir=$(cache_value CMAKE_INSTALL_LIBDIR)
includedir=$(cache_value CMAKE_INSTALL_INCLUDEDIR)
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

fail() { echo "FAIL: $*" >&2; exit 1; }

run_example_from() {  # the bin folder and the doc folder of an installation
    local bin=$1 doc=$2 run=$scratch/run-$RANDOM
    mkdir -p "$run"
    cp "$doc/examples/model-liquid/model.ini" "$doc/examples/model-liquid/model.iff" "$run/"
    local status=0
    (cd "$run" && "$bin/vexo" model.ini </dev/null >/dev/null 2>"$run/errors") || status=$?
    [ "$status" -eq 1 ] || fail "$bin/vexo ended with $status: $(cat "$run/errors")"
    [ -s "$run/final.gr" ] || fail "$bin/vexo wrote no final.gr"
    "$bin/vexo-scan" --help >/dev/null || fail "$bin/vexo-scan --help"
    for program in vexo vexo-import vexo-plot vexo-scan; do
        [ "$("$bin/$program" --version)" = "$program $version" ] ||
            fail "$bin/$program --version: $("$bin/$program" --version)"
    done
}

# The headers, the archives and the CMake package that a consumer needs.
check_library_files() {  # an installation's prefix
    local prefix=$1 header file
    for header in "$source"/include/vexo/*.h; do
        [ -s "$prefix/$includedir/vexo/$(basename "$header")" ] || fail "$prefix holds no $includedir/vexo/$(basename "$header")"
    done
    for file in cmake/vexo/vexoConfig.cmake cmake/vexo/vexoConfigVersion.cmake cmake/vexo/vexoTargets.cmake libvexo_api.a; do
        [ -s "$prefix/$libdir/$file" ] || fail "$prefix holds no $libdir/$file"
    done
    # The package must not lead back to the tree it was built in.
    if grep -rlF -e "$source" -e "$build" "$prefix/$libdir/cmake/vexo" >&2; then
        fail "the CMake package in $prefix names the source or build tree"
    fi
}

# Builds tests/consumer against the library of an installation, with the
# warnings that a careful consumer turns on, and runs it: on the bundled
# example with a short walk it must write the very files that the installed
# vexo writes for the same settings.
consumer_builds_against() {  # an installation's prefix
    local prefix=$1 work=$scratch/consumer-$RANDOM steps=3000
    cmake -S "$source/tests/consumer" -B "$work" -DCMAKE_PREFIX_PATH="$prefix" -DCMAKE_CXX_COMPILER="$compiler" \
        -DCMAKE_BUILD_TYPE=Release -DCMAKE_CXX_FLAGS="-Wall -Wextra -Wpedantic -Werror" >"$work.log" 2>&1 ||
        fail "the consumer does not configure against $prefix: $(cat "$work.log")"
    # The package of this prefix, not one installed elsewhere on the machine.
    local found
    found=$(sed -n 's/^vexo_DIR:PATH=//p' "$work/CMakeCache.txt")
    [ "$found" = "$prefix/$libdir/cmake/vexo" ] || fail "the consumer found vexo in $found, not in $prefix"
    cmake --build "$work" >>"$work.log" 2>&1 || fail "the consumer does not build against $prefix: $(cat "$work.log")"
    local said
    said=$("$work/vexo-consumer") || fail "the consumer built against $prefix ended with $?"
    [ "$said" = "vexo $version" ] || fail "the consumer built against $prefix says: $said"

    local example=$prefix/share/doc/vexo/examples/model-liquid library_run=$work/library-run program_run=$work/program-run
    mkdir -p "$library_run" "$program_run"
    cp "$example/model.ini" "$example/model.iff" "$library_run/"
    cp "$example/model.ini" "$example/model.iff" "$program_run/"
    said=$(cd "$library_run" && "$work/vexo-consumer" model.ini model.iff "$steps" 2>"$library_run/errors") ||
        fail "the consumer built against $prefix ended with $? on the example: $(cat "$library_run/errors")"
    [ "$said" = "vexo $version"$'\n'"accepted $steps of $steps" ] ||
        fail "the consumer built against $prefix says on the example: $said"
    sed -i "s/^NMCS .*/NMCS      $steps/" "$program_run/model.ini"
    grep -qx "NMCS *$steps" "$program_run/model.ini" || fail "no NMCS line in the example's model.ini"
    local status=0 file
    (cd "$program_run" && "$prefix/bin/vexo" model.ini </dev/null >/dev/null 2>"$program_run/errors") || status=$?
    [ "$status" -eq 1 ] || fail "$prefix/bin/vexo ended with $status: $(cat "$program_run/errors")"
    for file in start.gr final.gr final.iff model.gr; do
        cmp -s "$library_run/$file" "$program_run/$file" ||
            fail "the consumer built against $prefix and vexo write different $file"
    done
}

# Where the Python module was built, the installed one imports from the
# folder the install put it in and reconstructs the example.
python=$(cache_value Python3_EXECUTABLE)
module_runs_from() {  # the folder of an installation that holds the package vexo
    local path=$1 run=$scratch/python-$RANDOM
    ls "$build"/python/vexo/_vexo*.so >/dev/null 2>&1 || return 0
    [ -d "$path/vexo" ] || fail "no Python module in $path"
    mkdir -p "$run"
    cp "$source/examples/model-liquid/model.ini" "$source/examples/model-liquid/model.iff" "$run/"
    said=$(cd "$run" && PYTHONPATH="$path" "$python" -c "import vexo
result = vexo.reconstruct(*vexo.read_fq('model.iff'), vexo.read_ini('model.ini'), NMCS=3000)
print(vexo.__file__.startswith('$path'), result.accepted, vexo.__version__)" 2>&1) ||
        fail "the Python module in $path: $said"
    [ "$said" = "True 3000 $version" ] || fail "the Python module in $path says: $said"
}

cmake --install "$build" --prefix "$scratch/prefix" >/dev/null
for page in vexo vexo-import vexo-plot vexo-scan; do
    [ -s "$scratch/prefix/share/man/man1/$page.1" ] || fail "no man page $page.1"
done
run_example_from "$scratch/prefix/bin" "$scratch/prefix/share/doc/vexo"
check_library_files "$scratch/prefix"
consumer_builds_against "$scratch/prefix"
module_runs_from "$scratch/prefix/lib/python3/dist-packages"
echo "installed into a prefix: the example runs, and a project built against the library writes what vexo writes"

# The Debian package's own files and fields.
check_package_form() {  # the package, and where it was unpacked
    local package=$1 root=$2/usr file page
    local copyright=$root/share/doc/vexo/copyright
    [ -s "$copyright" ] || fail "the package holds no share/doc/vexo/copyright"
    head -n 1 "$copyright" | grep -q '^Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/$' ||
        fail "share/doc/vexo/copyright is not in Debian's machine-readable format"
    grep -qx 'License: BSD-3-Clause' "$copyright" && grep -q '^ THIS SOFTWARE IS PROVIDED' "$copyright" ||
        fail "share/doc/vexo/copyright names no BSD-3-Clause licence with its text"
    # Every ELF file the package holds: the programs and the Python module.
    while IFS= read -r -d '' file; do
        [ "$(head -c 4 "$file" | od -An -tx1 | tr -d ' \n')" = 7f454c46 ] || continue
        if readelf -SW "$file" | grep -qE ' \.(symtab|debug_[a-z]+) '; then
            fail "${file#"$2"} in the package is not stripped"
        fi
    done < <(find "$root" -type f \( -path '*/bin/*' -o -name '*.so' \) -print0)
    for page in vexo vexo-import vexo-plot vexo-scan; do
        [ ! -e "$root/share/man/man1/$page.1" ] || fail "the package holds an uncompressed $page.1"
        gzip -t "$root/share/man/man1/$page.1.gz" 2>/dev/null || fail "the package holds no gzipped $page.1.gz"
    done
    [ "$(dpkg-deb -f "$package" Section)" = science ] || fail "the package's Section is not science"
    [ "$(dpkg-deb -f "$package" Description | wc -l)" -gt 1 ] || fail "the package's Description is its summary alone"
}

# The citation names the version that the build has.
grep -qx "version: \"$version\"" "$source/CITATION.cff" || fail "CITATION.cff does not give version $version"

package=$(ls "$build"/vexo_*.deb | head -n 1)
dpkg-deb -x "$package" "$scratch/unpacked"
check_package_form "$package" "$scratch/unpacked"
run_example_from "$scratch/unpacked/usr/bin" "$scratch/unpacked/usr/share/doc/vexo"
check_library_files "$scratch/unpacked/usr"
# Unpacked elsewhere than /usr, the package is found where it lies.
consumer_builds_against "$scratch/unpacked/usr"
module_runs_from "$scratch/unpacked/usr/lib/python3/dist-packages"
echo "unpacked $(basename "$package"): copyright, stripped binaries, gzipped man pages and a description;" \
    "the example runs, and a project built against the library writes what vexo writes;" \
    "it depends on: $(dpkg-deb -f "$package" Depends)"
