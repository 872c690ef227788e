# Thin wrapper over CMake.
BUILD ?= build
SAN_BUILD ?= build-sanitize
JOBS ?= $(shell nproc 2>/dev/null || echo 2)
PREFIX ?= /usr/local

.PHONY: all build run test check check-sanitize check-fuzz check-interop fuzz install clean

all: build

build:
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=Release
	cmake --build $(BUILD) -j $(JOBS)

run: build
	./$(BUILD)/velmoro

# Everything CI runs: the Release suite, the sanitizer suite, bounded fuzzing
# and the matches under a real interface.
test: check check-sanitize check-fuzz check-interop

# The Release test suite alone.
check: build
	ctest --test-dir $(BUILD) --output-on-failure -j $(JOBS)

check-sanitize:
	@echo "sanitizer suite: not set up yet"

check-fuzz:
	@echo "fuzzing: not set up yet"

check-interop:
	@echo "interface matches: not set up yet"

fuzz:
	@echo "fuzzing: not set up yet"

install: build
	cmake --install $(BUILD) --prefix $(PREFIX)

clean:
	rm -rf $(BUILD) $(SAN_BUILD)
