# Thin wrapper around CMake. `make run` shows the report, `make test` checks it.

BUILD := build
JOBS := 2

.PHONY: build run test bench matrix lint clean

build:
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=Release
	cmake --build $(BUILD) -j $(JOBS)

# The build's own chatter goes to a log, so that the report is what you see.
run:
	@mkdir -p $(BUILD)
	@$(MAKE) --no-print-directory build > $(BUILD)/make-run.log 2>&1 || { cat $(BUILD)/make-run.log; exit 1; }
	@./$(BUILD)/barbershop

test: build
	ctest --test-dir $(BUILD) --output-on-failure -j $(JOBS)

# In process: one full run into memory per iteration (Google Benchmark).
# Whole process against a minimal writer: bench/startup.sh.
bench: build
	cmake --build $(BUILD) -j $(JOBS) --target full_run_benchmark
	./$(BUILD)/bench/full_run_benchmark

# Every compiler and flag set must print the golden report (see scripts/matrix.sh).
matrix:
	scripts/matrix.sh

# clang-tidy and cppcheck, both clean.
lint:
	scripts/lint.sh

clean:
	rm -rf $(BUILD) build-*
