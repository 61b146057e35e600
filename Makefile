# Shortcuts over CMake for a newcomer; developers may use CMake directly.
BUILD ?= build
JOBS ?= $(shell nproc)
PREFIX ?= /usr/local
CMAKE_FLAGS ?=
ifeq ($(CI),true)
CMAKE_FLAGS += -DVEXO_WERROR=ON
endif
# CMake's own progress lines, without make's directory chatter.
MAKEFLAGS += --no-print-directory

PROGRAMS = vexo vexo-import vexo-plot vexo-scan
# What an install puts beside them: the library (vexo::vexo), which builds
# the rooms it links, and the Python module where pybind11 is there; the
# install takes every one of them and fails on one not built.
LIBRARIES = vexo_api _vexo

.PHONY: all deps configure programs build example check check-format check-fast check-slurm check-clang check-sanitize \
        check-minimal check-install install package clean

# The programs, and where they are.
all: programs
	@echo "The programs are in $(BUILD)/bin: $$(cd $(BUILD)/bin && ls $(PROGRAMS) 2>/dev/null | tr '\n' ' ')"

deps:
	@scripts/install-deps.sh || echo "vexo: going on; the configure step says what is missing" >&2

configure: deps
	@cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=Release $(CMAKE_FLAGS) >/dev/null

# Whatever of the programs the machine's libraries allow (see the notes of
# the configure step), and the library: all that an install takes.
programs: configure
	@cmake --build $(BUILD) -j $(JOBS) --target $(shell scripts/available-targets.sh $(BUILD) $(PROGRAMS) $(PROGRAMS:%=%-man) $(LIBRARIES))

# Everything: the programs, the tests and the benchmark.
build: configure
	@cmake --build $(BUILD) -j $(JOBS)

# Runs the bundled example in $(BUILD)/example-run: live status screen in a
# terminal, unattended otherwise. Builds only what the example needs.
example: configure
	@cmake --build $(BUILD) -j $(JOBS) --target $(shell scripts/available-targets.sh $(BUILD) vexo vexo-compare-gr)
	@scripts/run-example.sh $(BUILD)

# ctest that shows only the failures, with their output, and the summary: in
# a terminal on one line that it rewrites, elsewhere without the lines of the
# tests that passed.
CTEST_SUMMARY = if [ -t 1 ]; then ctest --output-on-failure --no-label-summary --progress -j $(JOBS) $(1); \
	else ctest --output-on-failure --no-label-summary -j $(JOBS) $(1) | grep -Ev '^ +Start +[0-9]+: |^ *[0-9]+/[0-9]+ Test +\#[0-9]+: .* Passed +[0-9.]+ sec$$'; fi
check check-fast: SHELL = /bin/bash
check check-fast: .SHELLFLAGS = -o pipefail -c

check: build
	@cd $(BUILD) && $(call CTEST_SUMMARY)

# One formatting for every C++ file that git tracks (.clang-format).
check-format:
	@git ls-files '*.cpp' '*.h' | xargs clang-format --dry-run --Werror && echo "formatting: every file as .clang-format has it"

# The edit-compile-test loop: all but the tests labelled slow (the terminal,
# end-to-end and identity tests).
check-fast: build
	@cd $(BUILD) && $(call CTEST_SUMMARY,-LE slow)

# The job arrays of vexo-scan --emit on a one-node Slurm started for the
# check (it installs slurm-wlm and munge as root, else skips).
check-slurm: programs
	@scripts/check-slurm.sh $(BUILD)

# The same tree built with clang++ must write the very files that the stored
# reference runs hold, which the g++ build writes.
check-clang: deps
	@cmake -S . -B $(BUILD)-clang -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=Release -DVEXO_BENCHMARKS=OFF $(CMAKE_FLAGS) >/dev/null
	@cmake --build $(BUILD)-clang -j $(JOBS)
	@cd $(BUILD)-clang && ctest --output-on-failure -j $(JOBS) -R '^Reference/'

check-sanitize: deps
	@cmake -S . -B $(BUILD)-sanitize -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVEXO_SANITIZE=ON -DVEXO_BENCHMARKS=OFF $(CMAKE_FLAGS) >/dev/null
	@cmake --build $(BUILD)-sanitize -j $(JOBS)
	@cd $(BUILD)-sanitize && ctest --output-on-failure -j $(JOBS)

# As if the optional libraries were absent: the program and its tests still
# build and pass.
check-minimal:
	@cmake -S . -B $(BUILD)-minimal -DCMAKE_BUILD_TYPE=Release -DVEXO_HIDE_OPTIONAL=ON $(CMAKE_FLAGS)
	@cmake --build $(BUILD)-minimal -j $(JOBS)
	@cd $(BUILD)-minimal && ctest --output-on-failure -j $(JOBS)

install: programs
	@cmake --install $(BUILD) --prefix $(PREFIX)

# A Debian package of the installed files, under /usr.
package: programs
	@cd $(BUILD) && cpack -G DEB

# The installed programs and the unpacked package each run the example, and
# a project of its own builds against each with find_package(vexo). First a
# user's make install in a tree of its own, which builds only what an install
# takes: the full build, and the package's (which builds everything), would
# hide a part that the install needs and nothing built.
check-install:
	@$(MAKE) install BUILD=$(BUILD)-install PREFIX=$(abspath $(BUILD)-install)/user-prefix >/dev/null
	@$(MAKE) package
	@scripts/check-install.sh $(BUILD)

clean:
	rm -rf $(BUILD) $(BUILD)-clang $(BUILD)-sanitize $(BUILD)-minimal $(BUILD)-install
