# Shortcuts over CMake for a newcomer; developers may use CMake directly.
BUILD ?= build
JOBS ?= $(shell nproc)
CMAKE_FLAGS ?=
ifeq ($(CI),true)
CMAKE_FLAGS += -DVEXO_WERROR=ON
endif

.PHONY: deps build example check check-clang check-sanitize clean

deps:
	@scripts/install-deps.sh

build: deps
	@cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=Release $(CMAKE_FLAGS) >/dev/null
	@cmake --build $(BUILD) -j $(JOBS)

# Runs the bundled example in $(BUILD)/example-run: live status screen in a
# terminal, unattended otherwise.
example: build
	@scripts/run-example.sh $(BUILD)

check: build
	@cd $(BUILD) && ctest --output-on-failure -j $(JOBS)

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

clean:
	rm -rf $(BUILD) $(BUILD)-clang $(BUILD)-sanitize
