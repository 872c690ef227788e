# Thin wrapper over CMake.
BUILD ?= build
SAN_BUILD ?= build-sanitize
FUZZ_BUILD ?= build-fuzz
FUZZ_CHECK_SECONDS ?= 60
FUZZ_SECONDS ?= 900
JOBS ?= $(shell nproc 2>/dev/null || echo 2)
PREFIX ?= /usr/local
# The default build is the plain Release build (PGO=1: profile-guided, which
# runs the search a few percent slower, see the README); NATIVE=1 optimises
# for this machine's processor alone (-march=native).
PGO ?= 0
NATIVE ?= 0

.PHONY: all build run test check check-sanitize check-fuzz check-interop check-fallbacks fuzz install clean compare pgo

# `make EXE=path/name` (as testing frameworks build engines): the engine
# built as above, then copied to that path.
EXE ?=

all: build
ifneq ($(EXE),)
	cp $(BUILD)/velmoro $(EXE)
endif

# The engine and its tools: needs nothing but cmake and g++ (no GoogleTest).
# With PGO=1 profile-guided: an instrumented tree ($(BUILD)/pgo-train) is
# built and trained on the bench and perft (tools/pgo-train.sh, again only
# when it changed), then $(BUILD) is built with that profile.
RELEASE_FLAGS = -DCMAKE_BUILD_TYPE=Release -DVELMORO_NATIVE=$(if $(filter 1,$(NATIVE)),ON,OFF)
PGO_TRAIN = $(BUILD)/pgo-train
PGO_PROFILE = $(abspath $(BUILD))/pgo-profile
build:
ifeq ($(PGO),1)
	cmake -S . -B $(PGO_TRAIN) $(RELEASE_FLAGS) -DVELMORO_PGO=GENERATE -DVELMORO_PGO_DIR=$(PGO_PROFILE)
	cmake --build $(PGO_TRAIN) -j $(JOBS) --target velmoro-perft velmoro-bench
	tools/pgo-train.sh $(PGO_TRAIN) $(PGO_PROFILE)
	cmake -S . -B $(BUILD) $(RELEASE_FLAGS) -DVELMORO_PGO=USE -DVELMORO_PGO_DIR=$(PGO_PROFILE)
else
	cmake -S . -B $(BUILD) $(RELEASE_FLAGS) -DVELMORO_PGO=OFF
endif
	cmake --build $(BUILD) -j $(JOBS) --target velmoro velmoro-perft velmoro-bench

run: build
	./$(BUILD)/velmoro

# Everything CI runs: the Release suite, the sanitizer suite, bounded fuzzing
# and the matches under a real interface. Each target installs what it needs
# and the machine lacks (tools/need.sh).
test: check check-sanitize check-fuzz check-interop check-deb

# The Release test suite alone (GoogleTest: the package, else the sources in
# /usr/src/googletest, else libgtest-dev is installed).
check:
	tools/need.sh gtest valgrind python
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=Release -DVELMORO_TESTS=ON
	cmake --build $(BUILD) -j $(JOBS)
	ctest --test-dir $(BUILD) --output-on-failure -j $(JOBS)

# The whole suite built with AddressSanitizer and UndefinedBehaviorSanitizer
# (any finding fails the test that meets it), perft depths one ply lower.
check-sanitize:
	tools/need.sh gtest python
	cmake -S . -B $(SAN_BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVELMORO_SANITIZE=ON -DVELMORO_TESTS=ON
	cmake --build $(SAN_BUILD) -j $(JOBS)
	UBSAN_OPTIONS=print_stacktrace=1 ctest --test-dir $(SAN_BUILD) --output-on-failure -j $(JOBS)

# Each fuzz target for about a minute (CI); `make fuzz` runs them longer.
check-fuzz:
	tools/need.sh fuzz
	fuzz/run.sh $(FUZZ_BUILD) $(FUZZ_CHECK_SECONDS)

# Short matches against Fairy-Max under XBoard on a virtual display (installs
# xboard, xvfb and fairymax when missing). A failing run keeps its PGN and
# XBoard debug log under $(BUILD)/interop.
check-interop: build
	tests/interop/run_matches.sh $(BUILD)/velmoro $(BUILD)/interop

fuzz:
	tools/need.sh fuzz
	fuzz/run.sh -w 2 $(FUZZ_BUILD) $(FUZZ_SECONDS)

# Perft and search rates beside Stockfish and HoiChess (the same positions
# searched by both, and the bench), the instructions per bench node, the
# default build against the profile-guided one ($(BUILD)/pgo) and the
# engine's peak memory, measured in one run (installs the two peers and
# valgrind when missing).
compare: build
	$(MAKE) build PGO=1 BUILD=$(BUILD)/pgo
	tools/compare-speed.sh $(BUILD) $(BUILD)/pgo

# The profile-guided build, in place of the default one.
pgo:
	$(MAKE) build PGO=1

# The set-up's fallbacks, each from scratch: the engine alone with no
# GoogleTest to be found, and one test suite built from /usr/src/googletest
# with the installed package hidden.
FALLBACK_BUILD ?= build-fallback
check-fallbacks:
	rm -rf $(FALLBACK_BUILD)
	cmake -S . -B $(FALLBACK_BUILD)/engine -DCMAKE_BUILD_TYPE=Release -DVELMORO_LTO=OFF \
	      -DCMAKE_DISABLE_FIND_PACKAGE_GTest=TRUE -DVELMORO_GTEST_SOURCE_DIR=/nonexistent
	cmake --build $(FALLBACK_BUILD)/engine -j $(JOBS)
	echo quit | ./$(FALLBACK_BUILD)/engine/velmoro
	tools/need.sh gtest python
	cmake -S . -B $(FALLBACK_BUILD)/gtest-sources -DCMAKE_BUILD_TYPE=Release -DVELMORO_LTO=OFF \
	      -DVELMORO_TESTS=ON -DCMAKE_DISABLE_FIND_PACKAGE_GTest=TRUE
	cmake --build $(FALLBACK_BUILD)/gtest-sources -j $(JOBS) --target config_tests
	./$(FALLBACK_BUILD)/gtest-sources/tests/config_tests --gtest_brief=1

install: build
	cmake --install $(BUILD) --prefix $(PREFIX)

# The Debian package (debian/), built from a copy of the checkout in
# $(DEB_BUILD) by tools/build-deb.sh and checked by lintian:
# $(DEB_BUILD)/velmoro_VERSION_ARCH.deb. Installs the packaging tools when
# missing.
DEB_BUILD ?= build-deb
.PHONY: deb check-deb
deb:
	tools/need.sh deb
	tools/build-deb.sh $(DEB_BUILD)

# The package installed with apt-get, its engine run through an XBoard and
# a UCI session, XBoard finding it and playing a game with it, and the
# package removed again (tests/package/check_deb.sh; needs root or sudo).
check-deb: deb build
	tests/package/check_deb.sh $(DEB_BUILD) $(BUILD)

clean:
	rm -rf $(BUILD) $(SAN_BUILD) $(FUZZ_BUILD) $(FALLBACK_BUILD) $(DEB_BUILD)
