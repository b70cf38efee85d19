# make run   — install dependencies, build the program optimised (nothing else), start it with its sample model
# make test  — install dependencies, build with sanitizers (clang), run every test
# make bench — build optimised and run the benchmarks
# make fuzz  — build every fuzz target (the project loader, the session store, the DXF reader,
#              the imports) in the sanitized test build, whose libraries carry libFuzzer's
#              coverage, and run each for FUZZ_SECONDS (default 600), FUZZ_JOBS at a time
#              (default 1), from FUZZ_SEED (default 0: a new one each run)
#
# On two cores, from nothing (no compiler cache): make run builds for about 12 minutes, make test
# for about 25 and runs its tests for about 10 more.

JOBS ?= $(shell nproc)
# tests side by side: a few more than the cores, as the window checks spend much of their time
# waiting for the program's frames
TEST_JOBS ?= $(shell echo $$(( $(JOBS) + 2 )))
RELEASE_DIR := build/release
TEST_DIR := build/test
FUZZ_DIR := $(TEST_DIR)
FUZZ_SECONDS ?= 600

.PHONY: deps run test test-build bench release fuzz fuzz-build format-check clean

deps:
	@scripts/install-deps

release: deps
	cmake -S . -B $(RELEASE_DIR) -G Ninja -DCMAKE_BUILD_TYPE=Release
	cmake --build $(RELEASE_DIR) -j $(JOBS) --target tavik

run: release
	$(RELEASE_DIR)/app/tavik

# One build for the tests and the fuzz targets: clang with AddressSanitizer and UBSan, the
# libraries at -O1 with line tables (the usual level for sanitized runs, far quicker to build than
# -O2 -g) and instrumented for libFuzzer; no benchmarks (make bench builds those optimised).
test-build: deps
	CC=clang CXX=clang++ cmake -S . -B $(TEST_DIR) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
	  -DTAVIK_SANITIZE=ON -DTAVIK_FUZZ=ON -DTAVIK_BENCH=OFF -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O1 -g1 -DNDEBUG"
	cmake --build $(TEST_DIR) -j $(JOBS)

test: test-build
	scripts/run-tests $(TEST_DIR) $(TEST_JOBS)

bench: deps
	cmake -S . -B $(RELEASE_DIR) -G Ninja -DCMAKE_BUILD_TYPE=Release
	cmake --build $(RELEASE_DIR) -j $(JOBS) --target benchmarks
	@for b in $(RELEASE_DIR)/bench/*_bench; do echo "== $$b"; $$b; done

# Every source file as the formatter lays it out (`clang-format off` regions aside).
format-check:
	@git ls-files -z '*.cpp' '*.hpp' '*.h' | xargs -0 clang-format --dry-run --Werror
	@echo "format: every source file as the formatter lays it out"

# Every target fuzz/NAME_fuzz.cpp, each from the seeds its NAME_fuzz_seeds writes, FUZZ_JOBS of
# them side by side (default one after the other), the end of each log printed as it ends; once
# all have ended, what each finding was and where (scripts/fuzz-run) is printed last, the input
# kept under $(FUZZ_DIR)/artifacts, and the run fails. FUZZ_SEED fixes the mutations (0: a new
# seed each run), so that a run can be repeated exactly.
FUZZ_TARGETS := $(basename $(notdir $(wildcard fuzz/*_fuzz.cpp)))
FUZZ_JOBS ?= 1
FUZZ_SEED ?= 0

fuzz-build: test-build

fuzz: fuzz-build
	@rm -rf $(FUZZ_DIR)/failed
	@$(MAKE) --no-print-directory --output-sync=target -j $(FUZZ_JOBS) $(addprefix fuzz-run-,$(FUZZ_TARGETS))
	@if [ -n "$$(ls -A $(FUZZ_DIR)/failed 2>/dev/null)" ]; then \
	  echo "== fuzz findings"; cat $(FUZZ_DIR)/failed/*; exit 1; \
	else echo "== fuzz: no finding in $(words $(FUZZ_TARGETS)) targets"; fi

# (not phony: make searches no pattern rule for a phony target)
fuzz-run-%:
	@scripts/fuzz-run $(FUZZ_DIR) $* $(FUZZ_SECONDS) $(FUZZ_SEED)

clean:
	rm -rf build
