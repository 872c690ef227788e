#!/usr/bin/env bash
# Trains the profile of the profile-guided build: the instrumented bench
# and perft of TRAIN_DIR run (bench depth 5, perft 5 from the start and 4
# from Kiwipete) and leave their counts in PROFILE_DIR, with a stamp. Done
# anew only when an instrumented tool is newer than the stamp, so that an
# unchanged tree keeps its profile (and its build).
#
#   tools/pgo-train.sh TRAIN_DIR PROFILE_DIR
set -euo pipefail
train=$1
profile=$2
stamp=$profile/trained.stamp
if [ -f "$stamp" ] && [ ! "$train/velmoro-bench" -nt "$stamp" ] && [ ! "$train/velmoro-perft" -nt "$stamp" ]; then
    exit 0
fi
rm -rf "$profile"
mkdir -p "$profile"
"$train/velmoro-bench" 5 >/dev/null
"$train/velmoro-perft" 5 >/dev/null 2>&1
"$train/velmoro-perft" 4 "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1" >/dev/null 2>&1
touch "$stamp"
