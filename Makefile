# Thin wrapper over CMake: `make run` builds and starts the suite, `make test` builds and runs every test
# (in a build of its own, under AddressSanitizer and UndefinedBehaviorSanitizer).
BUILD_DIR ?= build
TEST_BUILD_DIR ?= build-test
JOBS ?= $(shell nproc)

.PHONY: deps build run test tsan clean

deps:
	@bash scripts/install-deps.sh

build: deps
	@cmake -S . -B $(BUILD_DIR) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
	@cmake --build $(BUILD_DIR) -j $(JOBS)

run: build
	@bash scripts/run-suite.sh $(BUILD_DIR)/bin/corvaneftp

test: deps
	@cmake -S . -B $(TEST_BUILD_DIR) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCORVANE_SANITIZE=ON >/dev/null
	@cmake --build $(TEST_BUILD_DIR) -j $(JOBS)
	@cd $(TEST_BUILD_DIR) && ctest --output-on-failure -j $(JOBS) --timeout 300

# The thread tests under ThreadSanitizer, in build-tsan.
tsan: deps
	@bash scripts/tsan-tests.sh

clean:
	@rm -rf $(BUILD_DIR) $(TEST_BUILD_DIR) build-tsan
