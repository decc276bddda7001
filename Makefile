# SPDX-License-Identifier: MIT
# Thin wrapper around CMake. `make run` builds the program alone and shows
# the report; `make test` builds everything and runs the tests.

BUILD := build
# Every core, for the build and for the tests.
JOBS := $(shell getconf _NPROCESSORS_ONLN 2>/dev/null || echo 2)

.PHONY: build program run test test-steps plot bench matrix lint cross clean

# A fresh build folder is configured for Release without the tests, so that
# `make run` needs no test framework; `make test` turns them on and they
# stay on. A folder already configured is used as it is (CMake configures it
# again itself when a CMakeLists.txt changes); a configure that fails leaves
# none behind, so that the next make tries again.
$(BUILD)/CMakeCache.txt:
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF || { rm -f $@; exit 1; }

# Everything the folder builds: every program (all that `cmake --install`
# installs), and the tests where they are on.
build: $(BUILD)/CMakeCache.txt
	cmake --build $(BUILD) -j $(JOBS)

program: $(BUILD)/CMakeCache.txt
	cmake --build $(BUILD) -j $(JOBS) --target barbershop

# The report alone on standard output: the build's own chatter goes to a
# log, shown on standard error only if the build fails, and a build from
# scratch is announced in one line there, so that the wait is explained.
# Programs in a relative BUILD are run as ./BUILD/..., in an absolute one as they are.
BUILD_DIR := $(if $(filter /%,$(BUILD)),$(BUILD),./$(BUILD))
PROGRAM := $(BUILD_DIR)/barbershop
run:
	@$(if $(wildcard $(PROGRAM)),,echo "barbershop: building the program first, into $(BUILD)/ (later runs reuse it)..." >&2)
	@mkdir -p $(BUILD)
	@$(MAKE) --no-print-directory program > $(BUILD)/make-run.log 2>&1 || { cat $(BUILD)/make-run.log >&2; exit 1; }
	@$(PROGRAM)

# make reads the suite's verdict back itself: a failing suite stops make
# with $(error), which neither make -i nor a recipe line's '-' ignores.
TEST_FAILED := $(BUILD)/make-test.failed
test: test-steps
	@$(if $(shell test -e $(TEST_FAILED) && echo failed),$(error make test: the build or a test failed (above)))
test-steps:
	@mkdir -p $(BUILD) && rm -f $(TEST_FAILED)
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=ON && \
	  cmake --build $(BUILD) -j $(JOBS) && \
	  ctest --test-dir $(BUILD) --output-on-failure -j $(JOBS) || { touch $(TEST_FAILED); exit 1; }

# The standard run's three pictures and the default study's, kept in docs/
# and shown by the README. Debian's matplotlib belongs to /usr/bin/python3,
# whatever python3 PATH finds.
PLOT_PYTHON := /usr/bin/python3
plot: build
	$(PROGRAM) > $(BUILD)/report.txt
	$(PLOT_PYTHON) tools/barbershop-plot --output-dir docs $(BUILD)/report.txt
	$(BUILD_DIR)/barbershop-study --output-dir $(BUILD)/study
	$(PLOT_PYTHON) tools/barbershop-plot --study $(BUILD)/study --output-dir docs

# In process: one full run into memory per iteration (Google Benchmark).
# Whole process against a minimal writer: bench/startup.sh.
bench: $(BUILD)/CMakeCache.txt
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
