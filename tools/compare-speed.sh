#!/usr/bin/env bash
# Speed of VelMoro side by side with two peers, in one run on this machine:
#   move generation: velmoro-perft against Stockfish's "go perft" (one thread)
#     at the same depths (start position depth 6, Kiwipete depth 5);
#   search on the same positions: the engine and HoiChess (book closed) each
#     search four positions for 5 seconds (st 5): the start position and
#     three openings of five moves a side (a Ruy Lopez, a Queen's Gambit
#     Declined, a Najdorf Sicilian) played in force mode. Each engine's rate
#     is its own: the engine's from its last thinking line (nodes / time),
#     HoiChess's from its nps= report. The two engines take turns position
#     by position, so that both meet the same machine load. A round's ratio
#     is the geometric mean of the four positions' ratios; the ratio shown
#     is the median of the rounds';
#   search, second figure: velmoro-bench against HoiChess's rate in a
#     10-second search of the start position, in rounds of bench, HoiChess,
#     bench;
#   instructions per bench node: velmoro-bench 5 counted by perf stat where
#     the machine offers the counter, else by callgrind (these do not move
#     with the load);
#   the default build against a second one (SECOND_BUILD_DIR, make compare
#     passes the profile-guided build): their bench rates, the two run at
#     the same time on two cores (swapped every pair), and their
#     instructions per bench node;
#   memory: the engine's peak resident size over a scripted game, less the
#     transposition table's resident part (its mapping in smaps).
# Each rate is the median of RUNS runs or rounds (default 3). The peers and
# valgrind are installed with apt when missing.
#
#   tools/compare-speed.sh [BUILD_DIR [SECOND_BUILD_DIR]]      (default: build)
set -euo pipefail

ROOT=$(cd "$(dirname "$0")/.." && pwd)
absolute() { case $1 in /*) echo "$1" ;; *) echo "$ROOT/$1" ;; esac; }
BUILD=$(absolute "${1:-build}")
SECOND=""
[ $# -ge 2 ] && SECOND=$(absolute "$2")
RUNS=${RUNS:-3}
STOCKFISH=/usr/games/stockfish
HOICHESS=/usr/games/hoichess
KIWIPETE="r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1"
TABLE_BYTES=10485760   # 2^19 entries of 20 bytes

# The positions of the same-position measure, as moves from the start.
POSITION_NAMES=("start" "ruy-lopez" "qgd" "najdorf")
POSITION_MOVES=(
    ""
    "e2e4 e7e5 g1f3 b8c6 f1b5 a7a6 b5a4 g8f6 e1g1 f8e7"
    "d2d4 d7d5 c2c4 e7e6 b1c3 g8f6 c1g5 f8e7 e2e3 e8g8"
    "e2e4 c7c5 g1f3 d7d6 d2d4 c5d4 f3d4 g8f6 b1c3 a7a6"
)

install_package() {
    local package=$1 binary=$2
    [ -x "$binary" ] && return 0
    echo "installing $package"
    local sudo=""
    [ "$(id -u)" -ne 0 ] && sudo=sudo
    $sudo apt-get install -y "$package" >/dev/null || { $sudo apt-get update >/dev/null && $sudo apt-get install -y "$package" >/dev/null; }
    [ -x "$binary" ] || { echo "cannot install $package" >&2; exit 1; }
}

median() { sort -n | awk '{v[NR] = $1} END {print (NR % 2) ? v[(NR + 1) / 2] : int((v[NR / 2] + v[NR / 2 + 1]) / 2)}'; }
median_real() { sort -g | awk '{v[NR] = $1} END {print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2}'; }
ratio() { awk -v a="$1" -v b="$2" 'BEGIN {printf "%.2f", (b > 0) ? a / b : 0}'; }
million() { awk -v a="$1" 'BEGIN {printf "%.1f", a / 1e6}'; }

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

bench_rate() { "$1/velmoro-bench" | awk '/^Nodes\/second/ {print $3}'; }

hoichess_start_search() {
    local dir
    dir=$(mktemp -d)
    (cd "$dir" && { printf 'book close\nst 10\ngo\n'; sleep 12; printf 'quit\n'; } | "$HOICHESS" -v 2>&1) |
        sed -n 's/.*searchtime=[0-9.]* nps=\([0-9]*\).*/\1/p' | tail -1
    rm -rf "$dir"
}

# The engine's rate on a position (its moves from the start) in a 5-second
# search: nodes over time of its last thinking line (time in centiseconds).
velmoro_position() {
    local moves=$1 dir line last=""
    dir=$(mktemp -d)
    coproc VM { cd "$dir" && exec "$BUILD/velmoro" 2>&1; }
    {
        printf 'xboard\nprotover 2\nnew\nforce\n'
        for m in $moves; do printf '%s\n' "$m"; done
        printf 'post\nst 5\ngo\n'
    } >&"${VM[1]}"
    while read -r line <&"${VM[0]}"; do
        case $line in
            "move "*) break ;;
            [0-9]*) set -- $line
                [ $# -ge 4 ] && [[ $2 =~ ^-?[0-9]+$ && $3 =~ ^[0-9]+$ && $4 =~ ^[0-9]+$ ]] && last="$3 $4" ;;
        esac
    done
    echo quit >&"${VM[1]}"
    wait "$VM_PID" 2>/dev/null || true
    rm -rf "$dir"
    set -- $last
    awk -v t="${1:-0}" -v n="${2:-0}" 'BEGIN {printf "%.0f\n", (t > 0) ? n / (t / 100) : 0}'
}

# HoiChess's rate on a position in a 5-second search, from its nps= report.
# Its output into a pipe comes in blocks, so the commands are fed on a
# clock (the search ends at 5 seconds) rather than in answer to it.
hoichess_position() {
    local moves=$1 dir
    dir=$(mktemp -d)
    (cd "$dir" && {
        printf 'book close\nforce\n'
        for m in $moves; do printf '%s\n' "$m"; done
        printf 'st 5\ngo\n'
        sleep 6
        printf 'quit\n'
    } | "$HOICHESS" -v 2>&1) | sed -n 's/.*searchtime=[0-9.]* nps=\([0-9]*\).*/\1/p' | tail -1
    rm -rf "$dir"
}

# Instructions and nodes of velmoro-bench 5 of a build: "INSTRUCTIONS NODES".
bench_instructions() {
    local bench=$1/velmoro-bench out count nodes
    out=$(perf stat -x, -e instructions "$bench" 5 2>&1 || true)
    count=$(printf '%s\n' "$out" | awk -F, '$3 ~ /^instructions/ && $1 ~ /^[0-9]+$/ {print $1}')
    if [ -z "$count" ]; then
        out=$(valgrind --tool=callgrind --callgrind-out-file=/dev/null "$bench" 5 2>&1)
        count=$(printf '%s\n' "$out" | sed -n 's/.*Collected : \([0-9]*\).*/\1/p')
    fi
    nodes=$(printf '%s\n' "$out" | awk '/^Nodes searched/ {print $4}')
    echo "$count $nodes"
}
per_node() { awk -v i="$1" -v n="$2" 'BEGIN {printf "%.0f", (n > 0) ? i / n : 0}'; }

# Peak resident bytes of the engine over twelve self-play moves at depth 6,
# and the table's resident bytes at the end (its mapping in smaps, the one
# of the table's size): "PEAK TABLE".
velmoro_memory() {
    local dir line moves=0 peak table
    dir=$(mktemp -d)
    coproc VM { cd "$dir" && exec "$BUILD/velmoro" 2>&1; }
    printf 'xboard\nprotover 2\nnew\nsd 6\ngo\n' >&"${VM[1]}"
    while read -r line <&"${VM[0]}"; do
        case $line in
            "move "*) moves=$((moves + 1)); [ "$moves" -ge 12 ] && break; echo go >&"${VM[1]}" ;;
        esac
    done
    peak=$(awk '/^VmHWM/ {print $2 * 1024}' "/proc/$VM_PID/status")
    table=$(awk -v size=$((TABLE_BYTES / 1024)) '
        /^[0-9a-f]+-[0-9a-f]+ / {mapping = 0} $1 == "Size:" {mapping = ($2 == size)}
        mapping && $1 == "Rss:" {print $2 * 1024; exit}' "/proc/$VM_PID/smaps")
    echo quit >&"${VM[1]}"
    wait "$VM_PID" 2>/dev/null || true
    rm -rf "$dir"
    echo "$peak ${table:-$TABLE_BYTES}"
}

rate_of() {   # runs a measuring function RUNS times and prints the median
    local i
    for ((i = 0; i < RUNS; i++)); do "$@"; done | median
}

for dir in "$BUILD" $SECOND; do
    for tool in velmoro velmoro-perft velmoro-bench; do
        [ -x "$dir/$tool" ] || { echo "missing $dir/$tool: build first (make build)" >&2; exit 1; }
    done
done
install_package stockfish "$STOCKFISH"
install_package hoichess "$HOICHESS"
"$ROOT/tools/need.sh" valgrind >/dev/null

echo "machine: $(grep -m1 'model name' /proc/cpuinfo | cut -d: -f2 | sed 's/^ *//'), $(nproc) threads, load $(cut -d' ' -f1-3 /proc/loadavg); median of $RUNS runs"

vp6=$(rate_of velmoro_perft 6)
sp6=$(rate_of stockfish_perft 6 startpos)
echo "perft start depth 6: velmoro $(million "$vp6") M nodes/s, stockfish $(million "$sp6") M nodes/s, ratio $(ratio "$vp6" "$sp6") (target 1.00)"

vk5=$(rate_of velmoro_perft 5 "$KIWIPETE")
sk5=$(rate_of stockfish_perft 5 "$KIWIPETE")
echo "perft kiwipete depth 5: velmoro $(million "$vk5") M nodes/s, stockfish $(million "$sk5") M nodes/s, ratio $(ratio "$vk5" "$sk5") (target 1.00)"

# The same positions: per round, each position searched by the engine and
# then by HoiChess (the order turned about every other round).
samples=$(mktemp)
for ((i = 0; i < RUNS; i++)); do
    for p in "${!POSITION_NAMES[@]}"; do
        if (( (i + p) % 2 == 0 )); then
            v=$(velmoro_position "${POSITION_MOVES[$p]}")
            h=$(hoichess_position "${POSITION_MOVES[$p]}")
        else
            h=$(hoichess_position "${POSITION_MOVES[$p]}")
            v=$(velmoro_position "${POSITION_MOVES[$p]}")
        fi
        echo "$i ${POSITION_NAMES[$p]} $v $h" >>"$samples"
    done
done
round_ratios=$(awk '$4 > 0 && $3 > 0 {s[$1] += log($3 / $4); n[$1]++}
    END {for (r in s) printf "%d %.4f\n", r, exp(s[r] / n[r])}' "$samples" | sort -n | awk '{print $2}')
position_rates=$(awk '{v[$2] = v[$2] " " $3; h[$2] = h[$2] " " $4; if (!($2 in seen)) {seen[$2] = 1; order[++k] = $2}}
    END {for (i = 1; i <= k; i++) print order[i] v[order[i]] " |" h[order[i]]}' "$samples")
echo "search, same positions (st 5): ratio $(printf '%s\n' "$round_ratios" | median_real | awk '{printf "%.2f", $1}') (target 3.50), geometric mean per round: $(printf '%s\n' "$round_ratios" | awk '{printf "%s%.2f", (NR > 1 ? " " : ""), $1}')"
printf '%s\n' "$position_rates" | while read -r name rest; do
    v=$(printf '%s\n' "${rest%|*}" | tr ' ' '\n' | grep -v '^$' | median)
    h=$(printf '%s\n' "${rest#*|}" | tr ' ' '\n' | grep -v '^$' | median)
    echo "  $name: velmoro $(million "$v") M nodes/s, hoichess $(million "$h") M nodes/s, ratio $(ratio "$v" "$h")"
done
rm -f "$samples"

# The bench against HoiChess's start-position search, in rounds of a bench
# run, the HoiChess search and a second bench run; a round's ratio is the
# mean of its two bench rates over the HoiChess rate between them.
samples=$(mktemp)
for ((i = 0; i < RUNS; i++)); do
    v1=$(bench_rate "$BUILD")
    h=$(hoichess_start_search)
    v2=$(bench_rate "$BUILD")
    echo "v $v1" >>"$samples"
    echo "v $v2" >>"$samples"
    echo "h $h" >>"$samples"
    echo "r $(awk -v a="$v1" -v b="$v2" -v c="$h" 'BEGIN {printf "%.4f", (c > 0) ? (a + b) / 2 / c : 0}')" >>"$samples"
done
vb=$(awk '$1 == "v" {print $2}' "$samples" | median)
hs=$(awk '$1 == "h" {print $2}' "$samples" | median)
rs=$(awk '$1 == "r" {print $2}' "$samples" | median_real)
echo "search, bench against hoichess's start position (st 10): velmoro-bench $(million "$vb") M nodes/s, hoichess $(million "$hs") M nodes/s, ratio $(awk -v r="$rs" 'BEGIN {printf "%.2f", r}'), per round: $(awk '$1 == "r" {printf "%s%.2f", (n++ ? " " : ""), $2}' "$samples")"
rm -f "$samples"

set -- $(bench_instructions "$BUILD")
echo "instructions: velmoro-bench 5: $1 for $2 nodes, $(per_node "$1" "$2") per node (target 780)"

if [ -n "$SECOND" ]; then
    set -- $(bench_instructions "$SECOND")
    second_per_node=$(per_node "$1" "$2")
    # Run one after the other, two builds' benches differ by 5% either way
    # on a shared machine; run at the same time they meet the same load.
    # Each pair's cores are swapped in the next one.
    last=$(($(nproc) - 1))
    cores=("$last" "$((last > 0 ? last - 1 : 0))")
    samples=$(mktemp)
    for ((i = 0; i < 2 * RUNS + 1; i++)); do
        a=${cores[$((i % 2))]}
        b=${cores[$(((i + 1) % 2))]}
        taskset -c "$a" "$BUILD/velmoro-bench" | awk '/^Nodes\/second/ {print $3}' >"$samples.d" &
        taskset -c "$b" "$SECOND/velmoro-bench" | awk '/^Nodes\/second/ {print $3}' >"$samples.s"
        wait
        echo "$(cat "$samples.d") $(cat "$samples.s")" >>"$samples"
    done
    db=$(awk '{print $1}' "$samples" | median)
    sb=$(awk '{print $2}' "$samples" | median)
    dr=$(awk '{print $1 / $2}' "$samples" | median_real)
    echo "default build against $(basename "$SECOND") ($SECOND): bench $(million "$db") against $(million "$sb") M nodes/s at the same time, ratio $(awk -v r="$dr" 'BEGIN {printf "%.2f", r}') (median of $((2 * RUNS + 1)) pairs); $second_per_node instructions per node there"
    rm -f "$samples" "$samples.d" "$samples.s"
fi

set -- $(velmoro_memory)
echo "memory: peak resident $1 bytes, table resident $2 of $TABLE_BYTES bytes, beyond the table $(($1 - $2)) bytes (limit 4194304)"
