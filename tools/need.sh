#!/usr/bin/env bash
# Installs, with apt-get, what a make target needs and this machine lacks.
#   tools/need.sh WHAT...
# WHAT is one or more of:
#   gtest     GoogleTest: the installed package or Debian's sources in
#             /usr/src/googletest, else libgtest-dev
#   valgrind  valgrind (the memcheck runs of the test suite)
#   python    python3 (the state-ownership check of the test suite)
#   fuzz      clang++ with the libFuzzer and sanitizer runtimes
#   interop   xboard, xvfb-run (with xauth), fairymax and polyglot (the UCI
#             adapter XBoard runs for -fUCI)
#   deb       what building the Debian package takes: build-essential
#             (dpkg-buildpackage, g++, make), debhelper, cmake and lintian
# Nothing is installed when everything asked for is there.
set -euo pipefail
export PATH="$PATH:/usr/games"

have() { command -v "$1" >/dev/null 2>&1; }
installed() { [ "$(dpkg-query -W -f='${db:Status-Status}' "$1" 2>/dev/null)" = installed ]; }

# The clang++ the fuzz build uses: clang++, else the Debian 12 versioned one.
clang_compiler() {
    local c
    for c in clang++ clang++-14; do
        if have "$c"; then command -v "$c"; return 0; fi
    done
    return 1
}

# True when clang++ links a libFuzzer target with the sanitizers.
fuzzer_links() {
    local cxx dir
    cxx=$(clang_compiler) || return 1
    dir=$(mktemp -d)
    printf '%s\n' 'extern "C" int LLVMFuzzerTestOneInput(const unsigned char*, unsigned long) { return 0; }' \
        >"$dir/t.cpp"
    "$cxx" -fsanitize=fuzzer,address,undefined "$dir/t.cpp" -o "$dir/t" >/dev/null 2>&1
    local status=$?
    rm -rf "$dir"
    return $status
}

packages=()
for what in "$@"; do
    case "$what" in
        gtest)
            [ -f /usr/include/gtest/gtest.h ] || [ -f /usr/src/googletest/CMakeLists.txt ] ||
                packages+=(libgtest-dev) ;;
        valgrind)
            have valgrind || packages+=(valgrind) ;;
        python)
            have python3 || packages+=(python3-minimal) ;;
        fuzz)
            if ! fuzzer_links; then
                have clang++ || have clang++-14 || packages+=(clang)
                # The runtime package of the clang that is (or will be) there.
                major=14
                if cxx=$(clang_compiler); then
                    major=$("$cxx" --version | sed -n 's/.*clang version \([0-9]*\).*/\1/p' | head -n 1)
                fi
                packages+=("libclang-rt-${major:-14}-dev")
            fi ;;
        interop)
            have xboard || packages+=(xboard)
            have xvfb-run || packages+=(xvfb)
            have xauth || packages+=(xauth)
            have fairymax || packages+=(fairymax)
            have polyglot || packages+=(polyglot) ;;
        deb)
            installed build-essential || packages+=(build-essential)
            have dh || packages+=(debhelper)
            have cmake || packages+=(cmake)
            have lintian || packages+=(lintian) ;;
        *)
            echo "need: unknown requirement '$what'" >&2
            exit 2 ;;
    esac
done

[ ${#packages[@]} -eq 0 ] && exit 0

sudo=()
[ "$(id -u)" -ne 0 ] && sudo=(sudo)
echo "need: installing ${packages[*]}"
"${sudo[@]}" apt-get update
"${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y "${packages[@]}"
