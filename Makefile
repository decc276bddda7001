# SPDX-License-Identifier: MIT
# Thin wrapper around CMake. `make run` builds the program alone and shows
# the report; `make test` builds everything and runs the tests.

BUILD := build
JOBS := 2
# A fresh build folder starts without tests, so that `make run` needs no
# test framework; `make test` turns them on and they stay on.
FIRST_CONFIGURE := $(if $(wildcard $(BUILD)/CMakeCache.txt),,-DBUILD_TESTING=OFF)

.PHONY: build run test plot bench matrix lint cross clean

build:
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=Release $(FIRST_CONFIGURE)
	cmake --build $(BUILD) -j $(JOBS) --target barbershop

# The build's own chatter goes to a log, so that the report is what you see.
# Programs in a relative BUILD are run as ./BUILD/..., in an absolute one as they are.
BUILD_DIR := $(if $(filter /%,$(BUILD)),$(BUILD),./$(BUILD))
PROGRAM := $(BUILD_DIR)/barbershop
run:
	@mkdir -p $(BUILD)
	@$(MAKE) --no-print-directory build > $(BUILD)/make-run.log 2>&1 || { cat $(BUILD)/make-run.log; exit 1; }
	@$(PROGRAM)

test:
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=ON
	cmake --build $(BUILD) -j $(JOBS)
	ctest --test-dir $(BUILD) --output-on-failure -j $(JOBS)

# The standard run's three pictures, kept in docs/ and shown by the README.
# Debian's matplotlib belongs to /usr/bin/python3, whatever python3 PATH finds.
PLOT_PYTHON := /usr/bin/python3
plot: build
	$(PROGRAM) > $(BUILD)/report.txt
	$(PLOT_PYTHON) tools/barbershop-plot --output-dir docs $(BUILD)/report.txt

# In process: one full run into memory per iteration (Google Benchmark).
# Whole process against a minimal writer: bench/startup.sh.
bench: build
	cmake --build $(BUILD) -j $(JOBS) --target full_run_benchmark
	$(BUILD_DIR)/bench/full_run_benchmark

# Every compiler and flag set (the gcc-* and clang-* presets of CMakePresets.json)
# must print the golden report (see scripts/matrix.sh).
matrix:
	scripts/matrix.sh

# clang-tidy, cppcheck, pyflakes and mypy, all clean, and every file's licence line.
lint:
	scripts/lint.sh

# Other architectures and systems must print the golden report too (see scripts/cross.sh).
cross:
	scripts/cross.sh

clean:
	rm -rf $(BUILD) build-*
