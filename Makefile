# make run   — install dependencies, build optimised, start the program with its sample model
# make test  — install dependencies, build with sanitizers, run every test
# make bench — build optimised and run the benchmarks

JOBS ?= $(shell nproc)
RELEASE_DIR := build/release
TEST_DIR := build/test

.PHONY: deps run test bench release clean

deps:
	@scripts/install-deps

release: deps
	cmake -S . -B $(RELEASE_DIR) -G Ninja -DCMAKE_BUILD_TYPE=Release
	cmake --build $(RELEASE_DIR) -j $(JOBS)

run: release
	$(RELEASE_DIR)/app/tavik

test: deps
	cmake -S . -B $(TEST_DIR) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTAVIK_SANITIZE=ON
	cmake --build $(TEST_DIR) -j $(JOBS)
	scripts/check-layering
	scripts/run-tests $(TEST_DIR) $(JOBS)

bench: release
	@for b in $(RELEASE_DIR)/bench/*_bench; do echo "== $$b"; $$b; done

clean:
	rm -rf build
