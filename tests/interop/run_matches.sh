#!/usr/bin/env bash
# Plays short matches of VelMoro against Fairy-Max under XBoard on a virtual
# display and checks that every game ended by the rules of chess or by a
# resignation, and that XBoard's debug log holds no complaint about VelMoro.
#
#   run_matches.sh ENGINE [WORKDIR]
#
# ENGINE is the velmoro binary. WORKDIR (default: a fresh temporary folder)
# is emptied first; each run plays in WORKDIR/<run>, and the PGN, the debug
# log and XBoard's output of a failing run are kept there. Passing runs are
# removed unless INTEROP_KEEP=1. Missing packages (xboard, xvfb, fairymax, polyglot)
# are installed with apt-get.
set -uo pipefail

if [ $# -lt 1 ] || [ ! -x "$1" ]; then
    echo "usage: $0 ENGINE [WORKDIR]   (ENGINE: the velmoro binary)" >&2
    exit 2
fi
ENGINE=$(readlink -f "$1")
HERE=$(cd "$(dirname "$0")" && pwd)
export PATH="$PATH:/usr/games"

if [ $# -ge 2 ]; then
    WORK=$2
    rm -rf "$WORK"
    mkdir -p "$WORK"
    WORK=$(readlink -f "$WORK")
    OWN_WORK=0
else
    WORK=$(mktemp -d /tmp/velmoro-interop.XXXXXX)
    OWN_WORK=1
fi

install_missing() {
    "$HERE/../../tools/need.sh" interop || {
        echo "interop: could not install what the matches need" >&2
        exit 1
    }
}

# Reads a PGN file and prints one line per game:
#   white|black|result|termination|verdict|reason
# The verdict is ok when the game ended by the rules of chess, by a
# resignation or by an agreed draw, and VelMoro neither forfeited nor lost
# on time.
classify_games() {
    awk '
    function flush(   term, velmoroWhite, velmoroBlack, loser, t, verdict, reason) {
        if (!started) return
        term = ""
        if (match(body, /\{[^{}]*\}[ ]*(1-0|0-1|1\/2-1\/2|\*)[ ]*$/)) {
            term = substr(body, RSTART + 1)
            sub(/\}[ ]*(1-0|0-1|1\/2-1\/2|\*)[ ]*$/, "", term)
        }
        velmoroWhite = index(white, "VelMoro") > 0
        velmoroBlack = index(black, "VelMoro") > 0
        loser = result == "1-0" ? "black" : result == "0-1" ? "white" : ""
        t = tolower(term)
        verdict = "FAIL"
        if (result == "*" || result == "") {
            reason = "unfinished game"
        } else if (t ~ /illegal|forfeit|false|exit|crash|unexpected|error|abort|disconnect/) {
            reason = "not a result of play"
        } else if (t ~ /on time|flag/) {
            if ((loser == "white" && velmoroWhite) || (loser == "black" && velmoroBlack))
                reason = "VelMoro lost on time"
            else { verdict = "ok"; reason = "" }
        } else if (t ~ /checkmate|mates|stalemate|repetition|50-move|fifty|insufficient|resigns|draw agreed/) {
            verdict = "ok"; reason = ""
        } else {
            reason = "unrecognised termination"
        }
        print white "|" black "|" result "|" term "|" verdict "|" reason
        started = 0
    }
    /^\[Event / { flush(); started = 1; body = ""; white = black = result = ""; next }
    /^\[White "/ { white = $0; sub(/^\[White "/, "", white); sub(/"\]$/, "", white); next }
    /^\[Black "/ { black = $0; sub(/^\[Black "/, "", black); sub(/"\]$/, "", black); next }
    /^\[Result "/ { result = $0; sub(/^\[Result "/, "", result); sub(/"\]$/, "", result); next }
    /^\[/ { next }
    { body = body " " $0 }
    END { flush() }
    ' "$1"
}

# Prints the lines of XBoard's debug log that show a complaint between XBoard
# and the first engine (VelMoro): the engine's error lines, warnings and
# illegal-move answers, features XBoard refused ("random" is no XBoard
# feature and is always refused), and XBoard's own remarks naming it.
debug_complaints() {
    grep -E \
        -e '^[0-9]+ <first : (Error|ERROR|Warning|.*[Ii]llegal move)' \
        -e '^[0-9]+ >first : rejected ' \
        -e '^[^0-9].*(first|VelMoro).*([Ii]llegal|exited|[Ee]rror|[Ff]alse|[Ff]orfeit)' \
        -e '^[^0-9].*([Ii]llegal|exited|[Ee]rror|[Ff]alse|[Ff]orfeit).*(first|VelMoro)' \
        "$1" | grep -v -E '^[0-9]+ >first : rejected random$'
}

# Prints, from XBoard's debug log, how long VelMoro took over each move: the
# milliseconds from XBoard's "time" (sent with the opponent's move or "go")
# to VelMoro's "move" line, one number a line.
move_times() {
    awk '
    / >first : time / { sent = $1 + 0; pending = 1; next }
    / <first : move / { if (pending) print $1 - sent; pending = 0 }
    ' "$1"
}

FAILED=()
TOTAL_GAMES=0

# run_match NAME DESCRIPTION GAMES TIMEOUT ENGINE_COMMAND INI_TEXT [XBOARD OPTIONS...]
# With MOVE_TIME_MS set (a fixed time per move), the run also fails when a
# move of VelMoro's took longer than that, or its moves took on average less
# than half of it.
run_match() {
    local name=$1 description=$2 games=$3 limit=$4 command=$5 ini=$6
    shift 6
    local dir="$WORK/$name"
    mkdir -p "$dir/home" "$dir/engine"
    [ -n "$ini" ] && printf '%s' "$ini" >"$dir/engine/velmoro.ini"

    echo "interop: run $name: $description, $games games"
    local started=$SECONDS
    (cd "$dir" && HOME="$dir/home" timeout -k 10 "$limit" xvfb-run -a xboard \
        -fcp "$command" -fd "$dir/engine" -scp fairymax \
        -mg "$games" -matchPause 500 -xexit -noGUI -xponder -saveSettingsOnExit false \
        -ruleMoves 50 -repeatsToDraw 3 \
        -sgf "$dir/games.pgn" -debug -nameOfDebugFile "$dir/xboard.debug" "$@" \
        >"$dir/xboard.out" 2>&1)
    local status=$?
    local problems=()
    [ $status -eq 124 ] && problems+=("XBoard did not finish within ${limit}s")
    [ $status -ne 0 ] && [ $status -ne 124 ] && problems+=("XBoard ended with status $status")

    local table=""
    [ -f "$dir/games.pgn" ] && table=$(classify_games "$dir/games.pgn")
    local played=0 won=0 drawn=0 lost=0
    declare -A terminations=()
    while IFS='|' read -r white black result term verdict reason; do
        [ -z "$white$black" ] && continue
        played=$((played + 1))
        local side="white"
        [[ $black == *VelMoro* ]] && side="black"
        case "$result" in
            1/2-1/2) drawn=$((drawn + 1)) ;;
            1-0) if [ $side = white ]; then won=$((won + 1)); else lost=$((lost + 1)); fi ;;
            0-1) if [ $side = black ]; then won=$((won + 1)); else lost=$((lost + 1)); fi ;;
        esac
        terminations["$term"]=$((${terminations["$term"]:-0} + 1))
        local mark=""
        [ "$verdict" != ok ] && mark="   <-- $reason" && problems+=("game $played: $reason ($term)")
        printf '  game %d: %s - %s  %s  {%s}%s\n' "$played" "$white" "$black" "$result" "$term" "$mark"
    done <<<"$table"
    [ "$played" -ne "$games" ] && problems+=("$played of $games games in the PGN")
    TOTAL_GAMES=$((TOTAL_GAMES + played))

    echo "  VelMoro: $won won, $drawn drawn, $lost lost ($((SECONDS - started))s)"
    local term
    for term in "${!terminations[@]}"; do
        echo "  termination: ${terminations[$term]} x {$term}"
    done

    if [ -n "${MOVE_TIME_MS:-}" ] && [ -f "$dir/xboard.debug" ]; then
        local times summary
        times=$(move_times "$dir/xboard.debug")
        summary=$(awk -v limit="$MOVE_TIME_MS" '
            { n++; sum += $1; if ($1 > max) max = $1; if ($1 > limit) over++ }
            END { printf "%d %d %d %d", n, n ? sum / n : 0, max, over }' <<<"$times")
        local moves average longest over
        read -r moves average longest over <<<"$summary"
        echo "  VelMoro's moves: $moves, on average ${average} ms, the longest ${longest} ms (per move: ${MOVE_TIME_MS} ms)"
        [ "$moves" -eq 0 ] && problems+=("no move times in the debug log")
        [ "$over" -gt 0 ] && problems+=("VelMoro lost on time: $over moves over ${MOVE_TIME_MS} ms")
        [ "$moves" -gt 0 ] && [ $((average * 2)) -lt "$MOVE_TIME_MS" ] &&
            problems+=("moves took on average ${average} ms, less than half of ${MOVE_TIME_MS} ms")
    fi

    local complaints=""
    [ -f "$dir/xboard.debug" ] && complaints=$(debug_complaints "$dir/xboard.debug")
    if [ -n "$complaints" ]; then
        problems+=("complaints about VelMoro in the debug log")
        echo "  debug log complaints:"
        head -n 20 <<<"$complaints" | sed 's/^/    /'
    fi

    if [ ${#problems[@]} -eq 0 ]; then
        echo "  PASS"
        [ "${INTEROP_KEEP:-0}" = 1 ] || rm -rf "$dir"
    else
        local p
        for p in "${problems[@]}"; do echo "  FAIL: $p"; done
        echo "  kept: $dir (games.pgn, xboard.debug, xboard.out)"
        FAILED+=("$name")
    fi
}

# INTEROP_RUNS="name ..." plays only the runs named (default: all).
want() { [ -z "${INTEROP_RUNS:-}" ] || [[ " $INTEROP_RUNS " == *" $1 "* ]]; }

install_missing

# 1. From the start position, the engine's own move notation.
want default && run_match default "engine notation, start position" 2 110 "$ENGINE" "" \
    -tc 0:10 -inc 0.1

# 2. Coordinate notation, with resignation and draw offers switched on.
want coordinate && run_match coordinate "coordinate notation (-coord), resign and draw offers on" 2 90 "$ENGINE -coord" \
    $'*use_resign 1\n*use_draw_offer 1\n' \
    -tc 0:06 -inc 0.1

# 3. Set-up positions through edit mode: black to move (the a2a3 idiom),
#    castling rights after a set-up, promotions; each position played with
#    both colours.
want setup && run_match setup "set-up positions from positions.fen" 6 110 "$ENGINE" \
    $'*use_resign 1\n*use_draw_offer 1\n' \
    -tc 0:05 -inc 0.1 -lpf "$HERE/positions.fen" -lpi -2

# 4. A fixed time per move (XBoard sends "st 1" once, then "time" before
#    every move): no move over the second, and most of it used.
want fixedtime && MOVE_TIME_MS=1000 run_match fixedtime "fixed time per move (-st 0:01)" 2 400 "$ENGINE" \
    $'*use_resign 1\n' \
    -st 0:01

# 5. UCI: XBoard drives VelMoro in UCI mode through the polyglot adapter
#    (-fUCI), which turns the clock into go wtime/btime/winc/binc and the
#    game into position startpos moves ... lines.
want uci && run_match uci "UCI mode (-uci) through polyglot (-fUCI)" 2 110 "$ENGINE -uci" "" \
    -fUCI -tc 0:10 -inc 0.1

if [ ${#FAILED[@]} -eq 0 ]; then
    echo "interop: all runs passed ($TOTAL_GAMES games)"
    [ $OWN_WORK = 1 ] && [ "${INTEROP_KEEP:-0}" != 1 ] && rm -rf "$WORK"
    exit 0
fi
echo "interop: FAILED runs: ${FAILED[*]}; files kept in $WORK"
exit 1
