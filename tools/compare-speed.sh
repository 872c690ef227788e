#!/usr/bin/env bash
# Speed of VelMoro side by side with two peers, in one run on this machine:
#   move generation: velmoro-perft against Stockfish's "go perft" (one thread)
#     at the same depths (start position depth 6, Kiwipete depth 5);
#   search: velmoro-bench against HoiChess's own rate in a 10-second search
#     of the start position (book closed), in rounds of bench, HoiChess,
#     bench; the ratio is the median of the rounds' ratios; also the
#     profile-guided build's bench when BUILD/pgo holds one (make pgo);
#   memory: peak resident size of the engine over a scripted game, less
#     the default transposition table.
# Each rate is the median of RUNS runs or rounds (default 3). The peers are
# installed with apt when missing.
#
#   tools/compare-speed.sh [BUILD_DIR]      (default: build)
set -euo pipefail

ROOT=$(cd "$(dirname "$0")/.." && pwd)
BUILD=${1:-build}
case $BUILD in /*) ;; *) BUILD=$ROOT/$BUILD ;; esac
RUNS=${RUNS:-3}
STOCKFISH=/usr/games/stockfish
HOICHESS=/usr/games/hoichess
KIWIPETE="r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1"
TABLE_BYTES=10485760   # 2^19 entries of 20 bytes

install_peer() {
    local package=$1 binary=$2
    [ -x "$binary" ] && return 0
    echo "installing $package"
    local sudo=""
    [ "$(id -u)" -ne 0 ] && sudo=sudo
    $sudo apt-get install -y "$package" >/dev/null || { $sudo apt-get update >/dev/null && $sudo apt-get install -y "$package" >/dev/null; }
    [ -x "$binary" ] || { echo "cannot install $package" >&2; exit 1; }
}

median() { sort -n | awk '{v[NR] = $1} END {print (NR % 2) ? v[(NR + 1) / 2] : int((v[NR / 2] + v[NR / 2 + 1]) / 2)}'; }

# Rate of velmoro-perft: DEPTH [FEN]
velmoro_perft() {
    "$BUILD/velmoro-perft" "$@" 2>&1 >/dev/null | awk '/^time_ms/ {print $4}'
}

# Rate of Stockfish's perft: DEPTH startpos|FEN, timed from the command to
# its total (after the engine has answered readyok, so start-up is excluded).
stockfish_perft() {
    local depth=$1 position=$2 line t0 t1 nodes=""
    coproc SF { "$STOCKFISH" 2>&1; }
    echo "setoption name Threads value 1" >&"${SF[1]}"
    if [ "$position" = startpos ]; then echo "position startpos" >&"${SF[1]}"; else echo "position fen $position" >&"${SF[1]}"; fi
    echo isready >&"${SF[1]}"
    while read -r line <&"${SF[0]}"; do [ "$line" = readyok ] && break; done
    t0=$EPOCHREALTIME
    echo "go perft $depth" >&"${SF[1]}"
    while read -r line <&"${SF[0]}"; do
        case $line in "Nodes searched:"*) nodes=${line#*: }; break ;; esac
    done
    t1=$EPOCHREALTIME
    echo quit >&"${SF[1]}"
    wait "$SF_PID" 2>/dev/null || true
    awk -v n="$nodes" -v a="$t0" -v b="$t1" 'BEGIN {printf "%.0f\n", n / (b - a)}'
}

velmoro_bench() { "$BUILD/velmoro-bench" | awk '/^Nodes\/second/ {print $3}'; }

hoichess_search() {
    local dir
    dir=$(mktemp -d)
    (cd "$dir" && { printf 'book close\nst 10\ngo\n'; sleep 12; printf 'quit\n'; } | "$HOICHESS" -v 2>&1) |
        sed -n 's/.*searchtime=[0-9.]* nps=\([0-9]*\).*/\1/p' | tail -1
    rm -rf "$dir"
}

# Peak resident bytes of the engine over twelve self-play moves at depth 6.
velmoro_memory() {
    local dir kb
    dir=$(mktemp -d)
    kb=$(cd "$dir" && { printf 'xboard\nprotover 2\nnew\nsd 6\n'; for _ in $(seq 12); do printf 'go\n'; done; printf 'quit\n'; } |
        /usr/bin/time -v "$BUILD/velmoro" 2>&1 >/dev/null | awk '/Maximum resident set size/ {print $6}')
    rm -rf "$dir"
    echo $((kb * 1024))
}

rate_of() {   # runs a measuring function RUNS times and prints the median
    local i
    for ((i = 0; i < RUNS; i++)); do "$@"; done | median
}

for tool in velmoro velmoro-perft velmoro-bench; do
    [ -x "$BUILD/$tool" ] || { echo "missing $BUILD/$tool: build first (make build)" >&2; exit 1; }
done
install_peer stockfish "$STOCKFISH"
install_peer hoichess "$HOICHESS"

ratio() { awk -v a="$1" -v b="$2" 'BEGIN {printf "%.2f", (b > 0) ? a / b : 0}'; }
million() { awk -v a="$1" 'BEGIN {printf "%.1f", a / 1e6}'; }

echo "machine: $(grep -m1 'model name' /proc/cpuinfo | cut -d: -f2 | sed 's/^ *//'), $(nproc) threads; median of $RUNS runs"

vp6=$(rate_of velmoro_perft 6)
sp6=$(rate_of stockfish_perft 6 startpos)
echo "perft start depth 6: velmoro $(million "$vp6") M nodes/s, stockfish $(million "$sp6") M nodes/s, ratio $(ratio "$vp6" "$sp6") (target 0.50)"

vk5=$(rate_of velmoro_perft 5 "$KIWIPETE")
sk5=$(rate_of stockfish_perft 5 "$KIWIPETE")
echo "perft kiwipete depth 5: velmoro $(million "$vk5") M nodes/s, stockfish $(million "$sk5") M nodes/s, ratio $(ratio "$vk5" "$sk5") (target 0.50)"

# The search rates are taken in rounds: a bench run, the HoiChess search,
# another bench run. A round's ratio is the mean of its two bench rates over
# the HoiChess rate taken between them, so that both engines' figures come
# from the same stretch of time; the ratio shown is the median of the
# rounds' ratios (load from other guests of a shared machine drifts over
# minutes and would otherwise favour whichever engine ran in the quieter
# stretch). A profile-guided build found in BUILD/pgo (make pgo) is
# measured in the same rounds, next to the first bench run.
PGO_BENCH=$BUILD/pgo/velmoro-bench
samples=$(mktemp)
for ((i = 0; i < RUNS; i++)); do
    v1=$(velmoro_bench)
    p1=""
    [ -x "$PGO_BENCH" ] && p1=$("$PGO_BENCH" | awk '/^Nodes\/second/ {print $3}')
    h=$(hoichess_search)
    v2=$(velmoro_bench)
    echo "v $v1" >>"$samples"
    echo "v $v2" >>"$samples"
    echo "h $h" >>"$samples"
    echo "r $(awk -v a="$v1" -v b="$v2" -v c="$h" 'BEGIN {printf "%.4f", (c > 0) ? (a + b) / 2 / c : 0}')" >>"$samples"
    [ -n "$p1" ] && echo "p $p1 $(awk -v a="$p1" -v c="$h" 'BEGIN {printf "%.4f", (c > 0) ? a / c : 0}')" >>"$samples"
done
median_real() { sort -g | awk '{v[NR] = $1} END {print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2}'; }
vb=$(awk '$1 == "v" {print $2}' "$samples" | median)
hs=$(awk '$1 == "h" {print $2}' "$samples" | median)
rs=$(awk '$1 == "r" {print $2}' "$samples" | median_real)
echo "search: velmoro-bench $(million "$vb") M nodes/s, hoichess $(million "$hs") M nodes/s, ratio $(awk -v r="$rs" 'BEGIN {printf "%.2f", r}') (target 3.00)"
echo "search ratio per round: $(awk '$1 == "r" {printf "%s%.2f", (n++ ? " " : ""), $2}' "$samples")"
if [ -x "$PGO_BENCH" ]; then
    pb=$(awk '$1 == "p" {print $2}' "$samples" | median)
    pr=$(awk '$1 == "p" {print $3}' "$samples" | median_real)
    echo "search, profile-guided build: velmoro-bench $(million "$pb") M nodes/s, ratio $(awk -v r="$pr" 'BEGIN {printf "%.2f", r}') (target 3.00)"
fi
rm -f "$samples"

peak=$(velmoro_memory)
echo "memory: peak resident $peak bytes, table $TABLE_BYTES bytes, beyond the table $((peak - TABLE_BYTES)) bytes (limit 4194304)"
