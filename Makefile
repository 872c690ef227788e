# Thin wrapper over CMake.
BUILD ?= build
SAN_BUILD ?= build-sanitize
FUZZ_BUILD ?= build-fuzz
FUZZ_CHECK_SECONDS ?= 60
FUZZ_SECONDS ?= 900
JOBS ?= $(shell nproc 2>/dev/null || echo 2)
PREFIX ?= /usr/local

.PHONY: all build run test check check-sanitize check-fuzz check-interop fuzz install clean compare pgo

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

# The whole suite built with AddressSanitizer and UndefinedBehaviorSanitizer
# (any finding fails the test that meets it), perft depths one ply lower.
check-sanitize:
	cmake -S . -B $(SAN_BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVELMORO_SANITIZE=ON
	cmake --build $(SAN_BUILD) -j $(JOBS)
	UBSAN_OPTIONS=print_stacktrace=1 ctest --test-dir $(SAN_BUILD) --output-on-failure -j $(JOBS)

# Each fuzz target for about a minute (CI); `make fuzz` runs them longer.
check-fuzz:
	fuzz/run.sh $(FUZZ_BUILD) $(FUZZ_CHECK_SECONDS)

# Short matches against Fairy-Max under XBoard on a virtual display (installs
# xboard, xvfb and fairymax when missing). A failing run keeps its PGN and
# XBoard debug log under $(BUILD)/interop.
check-interop: build
	tests/interop/run_matches.sh $(BUILD)/velmoro $(BUILD)/interop

fuzz:
	fuzz/run.sh $(FUZZ_BUILD) $(FUZZ_SECONDS)

# Perft and search rates beside Stockfish and HoiChess, and the engine's
# peak memory, measured in one run (installs the two peers when missing).
# After `make pgo` the profile-guided build's search rate is shown too.
compare: build
	tools/compare-speed.sh $(BUILD)

# Profile-guided build of the engine and its tools in $(BUILD)/pgo, trained
# on the bench and on perft.
pgo: build
	cmake --build $(BUILD) --target pgo

install: build
	cmake --install $(BUILD) --prefix $(PREFIX)

clean:
	rm -rf $(BUILD) $(SAN_BUILD) $(FUZZ_BUILD)
