# make run   — install dependencies, build optimised, start the program with its sample model
# make test  — install dependencies, build with sanitizers, run every test
# make bench — build optimised and run the benchmarks
# make fuzz  — build every fuzz target (the project loader, the session store, the DXF reader,
#              the imports) with clang and libFuzzer and run each for FUZZ_SECONDS (default 600),
#              FUZZ_JOBS at a time (default 1), from FUZZ_SEED (default 0: a new one each
#              run); not part of make test

JOBS ?= $(shell nproc)
RELEASE_DIR := build/release
TEST_DIR := build/test
FUZZ_DIR := build/fuzz
FUZZ_SECONDS ?= 600

.PHONY: deps run test bench release fuzz fuzz-build clean

deps:
	@scripts/install-deps

release: deps
	cmake -S . -B $(RELEASE_DIR) -G Ninja -DCMAKE_BUILD_TYPE=Release
	cmake --build $(RELEASE_DIR) -j $(JOBS)

run: release
	$(RELEASE_DIR)/app/tavik

# -O1 with line tables: the usual level for sanitized runs, and far quicker to build than -O2 -g
test: deps
	cmake -S . -B $(TEST_DIR) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTAVIK_SANITIZE=ON \
	  -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O1 -g1 -DNDEBUG"
	cmake --build $(TEST_DIR) -j $(JOBS)
	scripts/run-tests $(TEST_DIR) $(JOBS)

bench: release
	@for b in $(RELEASE_DIR)/bench/*_bench; do echo "== $$b"; $$b; done

# Every target fuzz/NAME_fuzz.cpp, each from the seeds its NAME_fuzz_seeds writes, FUZZ_JOBS of
# them side by side (default one after the other), the end of each log printed as it ends; once
# all have ended, what each finding was and where (scripts/fuzz-run) is printed last, the input
# kept under $(FUZZ_DIR)/artifacts, and the run fails. FUZZ_SEED fixes the mutations (0: a new
# seed each run), so that a run can be repeated exactly.
FUZZ_TARGETS := $(basename $(notdir $(wildcard fuzz/*_fuzz.cpp)))
FUZZ_JOBS ?= 1
FUZZ_SEED ?= 0

fuzz-build:
	@scripts/install-deps fuzz
	CC=clang CXX=clang++ cmake -S . -B $(FUZZ_DIR) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTAVIK_FUZZ=ON -DTAVIK_GUI=OFF \
	  -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O1 -g1 -DNDEBUG"
	cmake --build $(FUZZ_DIR) --target fuzz_targets -j $(JOBS)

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
