#!/usr/bin/env bash
# Checks the Debian package that `make deb` built, on this machine:
#   - the committed logo is the picture tools/draw_logo.py draws, and
#     `cmake --install` (make install) lays out the plugin file and logo;
#   - the package holds the engine, its manual page, the example settings,
#     the plugin file and the logo where Debian's engines keep theirs;
#   - XBoard, run once so that it saves its settings, then the package
#     installed with apt-get, then XBoard run again, has added VelMoro to
#     its saved engine list (-autoInstall of Debian's configuration), and
#     plays a game with the engine it takes from that list by name (-fe);
#   - the installed /usr/games/velmoro answers a short XBoard session and a
#     short UCI session, and reports the package's version;
#   - apt-get removes the package and its files again.
#
#   check_deb.sh DEB_DIR BUILD_DIR
#
# DEB_DIR holds the one velmoro_*.deb (make deb); BUILD_DIR is a configured
# build tree (make build) for the install layout. XBoard runs on a virtual
# display with a scratch settings file, so the user's own settings are not
# touched. The package is removed at the end, also when a check fails (one
# installed beforehand is removed first). Files of a failing run (or of any
# run with CHECK_DEB_KEEP=1) are kept in DEB_DIR/check. Needs root or sudo;
# installs xboard, xvfb and fairymax when missing.
set -uo pipefail

if [ $# -ne 2 ]; then
    echo "usage: $0 DEB_DIR BUILD_DIR" >&2
    exit 2
fi
ROOT=$(cd "$(dirname "$0")/../.." && pwd)
DEB_DIR=$(readlink -f "$1")
BUILD=$(readlink -f "$2")
export PATH="$PATH:/usr/games"
SUDO=()
[ "$(id -u)" -ne 0 ] && SUDO=(sudo)
apt() { "${SUDO[@]}" env DEBIAN_FRONTEND=noninteractive apt-get "$@"; }

WORK=$DEB_DIR/check
rm -rf "$WORK"
mkdir -p "$WORK/home" "$WORK/engine"
RC=$WORK/home/.xboardrc
LOG=$WORK/sessions.log

FAILURES=0
fail() { echo "check-deb: FAIL: $*"; FAILURES=$((FAILURES + 1)); }
pass() { echo "check-deb: ok: $*"; }

status_of() { dpkg-query -W -f='${db:Status-Status}' velmoro 2>/dev/null; }

# --- The sources and the install layout ---------------------------------

if "$ROOT/tools/draw_logo.py" --check "$ROOT/plugins/logos/velmoro.png"; then
    pass "plugins/logos/velmoro.png is the picture tools/draw_logo.py draws"
else
    fail "the committed logo differs from tools/draw_logo.py's drawing"
fi

installed_at=$(date +%s)
failures_before=$FAILURES
if cmake --install "$BUILD" --prefix "$WORK/prefix" >"$WORK/install.out" 2>&1; then
    for file in bin/velmoro share/man/man6/velmoro.6 share/doc/velmoro/velmoro.ini \
        share/games/plugins/xboard/velmoro.eng share/games/plugins/logos/velmoro.png; do
        [ -f "$WORK/prefix/$file" ] || fail "make install: no PREFIX/$file"
    done
    # Dated to the installation, so that XBoard takes it for a new engine.
    [ "$(stat -c %Y "$WORK/prefix/share/games/plugins/xboard/velmoro.eng")" -ge "$installed_at" ] ||
        fail "make install: the plugin file keeps a date older than the installation"
    [ $FAILURES = "$failures_before" ] &&
        pass "make install: PREFIX/share/games/plugins/xboard/velmoro.eng and .../logos/velmoro.png"
else
    cat "$WORK/install.out"
    fail "cmake --install $BUILD failed"
fi

# --- The package ----------------------------------------------------------

shopt -s nullglob
debs=("$DEB_DIR"/velmoro_*.deb)
shopt -u nullglob
if [ ${#debs[@]} -ne 1 ]; then
    echo "check-deb: expected one velmoro_*.deb in $DEB_DIR (make deb), found ${#debs[@]}" >&2
    exit 1
fi
DEB=${debs[0]}
VERSION=$(dpkg-deb -f "$DEB" Version)
echo "check-deb: $(basename "$DEB") (version $VERSION)"

contents=$(dpkg-deb -c "$DEB" | awk '{ print $6 }')
failures_before=$FAILURES
for file in ./usr/games/velmoro ./usr/share/man/man6/velmoro.6.gz ./usr/share/doc/velmoro/velmoro.ini \
    ./usr/share/doc/velmoro/copyright ./usr/share/games/plugins/xboard/velmoro.eng \
    ./usr/share/games/plugins/logos/velmoro.png; do
    grep -qxF "$file" <<<"$contents" || fail "the package lacks $file"
done
[ $FAILURES = "$failures_before" ] &&
    pass "the package holds /usr/games/velmoro, velmoro(6), the example settings, the plugin file and the logo"

"$ROOT/tools/need.sh" interop || { echo "check-deb: could not install xboard, xvfb and fairymax" >&2; exit 1; }

if [ "$(status_of)" = installed ]; then
    echo "check-deb: note: velmoro was installed; removing it first"
    apt remove -y velmoro >/dev/null || { echo "check-deb: could not remove velmoro" >&2; exit 1; }
fi

INSTALLED=0
cleanup() {
    if [ $INSTALLED = 1 ] && [ "$(status_of)" = installed ]; then
        apt remove -y velmoro >/dev/null 2>&1
    fi
}
trap cleanup EXIT

# XBoard under Xvfb with the scratch settings file, in the engine folder.
# XBoard finds "~" in the password database, not in HOME: the settings file
# is named in full.
xboard_run() {
    local name=$1 limit=$2
    shift 2
    (cd "$WORK/engine" && HOME="$WORK/home" timeout -k 10 "$limit" xvfb-run -a xboard \
        -settingsFile "$RC" -saveSettingsFile "$RC" -saveSettingsOnExit true \
        -noGUI -xexit -mg 1 -debug -nameOfDebugFile "$WORK/$name.debug" "$@" >"$WORK/$name.out" 2>&1)
}

# The entries of the engine list in XBoard's saved settings, one a line.
engine_list() {
    awk '/^-firstChessProgramNames \{/ { on = 1; sub(/^-firstChessProgramNames \{/, "") }
         on && /^\}/ { exit }
         on && NF { print }' "$RC"
}

save_date() { sed -n 's/^-saveDate \([0-9]*\).*/\1/p' "$RC"; }

# 1. XBoard before the package: a game of Fairy-Max against itself, after
#    which it saves its settings.
xboard_run before 60 -fcp fairymax -scp fairymax -tc 0:01
if [ ! -f "$RC" ] || [ "$(save_date)" = "" ] || [ "$(save_date)" = 0 ]; then
    fail "XBoard saved no settings with a date (see $WORK/before.out)"
elif engine_list | grep -qi velmoro; then
    fail "XBoard's engine list names VelMoro before the package is installed"
else
    pass "XBoard saved its settings (engine list: $(engine_list | tr '\n' ',' | sed 's/,$//'))"
fi
cp "$RC" "$WORK/xboardrc.before" 2>/dev/null
sleep 1  # the settings' date is in seconds: the installation comes later

# 2. The package.
if (cd "$DEB_DIR" && apt install -y "./$(basename "$DEB")") >"$WORK/apt-install.out" 2>&1; then
    INSTALLED=1
    pass "apt-get install ./$(basename "$DEB")"
else
    cat "$WORK/apt-install.out"
    fail "apt-get install ./$(basename "$DEB") failed"
fi

# 3. The installed engine, in a session of each protocol.
VELMORO_PID=
start_engine() {
    coproc ENGINE { exec /usr/games/velmoro "$@" 2>&1; }
    VELMORO_PID=$!
    echo "> (started /usr/games/velmoro $*)" >>"$LOG"
}
send() { echo "> $1" >>"$LOG"; printf '%s\n' "$1" >&"${ENGINE[1]}"; }
# Reads the engine's lines until one matches the extended regular
# expression $1 (within $2 seconds a line); the line is left in REPLY_LINE.
expect() {
    local pattern=$1 limit=${2:-10} line
    while IFS= read -r -t "$limit" line <&"${ENGINE[0]}"; do
        echo "$line" >>"$LOG"
        if [[ $line =~ $pattern ]]; then REPLY_LINE=$line; return 0; fi
    done
    return 1
}
# Sends quit and waits up to five seconds for the engine to end with status 0.
quit_engine() {
    send quit
    local i
    for i in $(seq 50); do
        kill -0 "$VELMORO_PID" 2>/dev/null || break
        sleep 0.1
    done
    if kill -0 "$VELMORO_PID" 2>/dev/null; then
        kill -9 "$VELMORO_PID"
        return 1
    fi
    wait "$VELMORO_PID"
}

version_re=${VERSION//./\\.}
if [ $INSTALLED = 1 ]; then
    session=xboard
    start_engine
    send xboard
    send "protover 2"
    if ! expect "^feature myname=\"VelMoro ${version_re}[^0-9.]"; then
        fail "$session: no feature myname=\"VelMoro $VERSION...\""
    elif ! expect '^feature done=1$'; then
        fail "$session: no feature done=1"
    else
        send new
        send "sd 3"
        send e2e4
        if ! expect '^move +[a-h][1-8][-x]?[a-h][1-8]' 30; then
            fail "$session: no move in reply to e2e4"
        else
            pass "$session: protover 2 features, reply to e2e4: $REPLY_LINE"
        fi
    fi
    quit_engine || fail "$session: the engine did not end with status 0 after quit"

    session=uci
    start_engine
    send uci
    if ! expect "^id name VelMoro ${version_re}([^0-9.]|$)"; then
        fail "$session: no id name VelMoro $VERSION..."
    elif ! expect '^uciok$'; then
        fail "$session: no uciok"
    else
        send isready
        if ! expect '^readyok$'; then
            fail "$session: no readyok"
        else
            send "position startpos moves e2e4"
            send "go depth 3"
            if ! expect '^info depth 3 ' 30 || ! expect '^bestmove [a-h][1-8][a-h][1-8][qrbn]?( |$)' 30; then
                fail "$session: no depth-3 line and bestmove for go depth 3"
            else
                pass "$session: uciok, readyok, after 1. e4: $REPLY_LINE"
            fi
        fi
    fi
    quit_engine || fail "$session: the engine did not end with status 0 after quit"
fi

# 4. XBoard after the package: the same run as before adds VelMoro to the
#    engine list it saves (nothing names VelMoro on its command line) ...
if [ $INSTALLED = 1 ]; then
    xboard_run after 60 -fcp fairymax -scp fairymax -tc 0:01
    if engine_list | grep -qxF velmoro; then
        pass "XBoard added velmoro to its saved engine list: $(engine_list | tr '\n' ',' | sed 's/,$//')"
    else
        fail "XBoard's saved engine list lacks velmoro: $(engine_list | tr '\n' ',' | sed 's/,$//')"
    fi

    # ... and plays a game with the engine it takes from that list by its
    # name (-fe falls back to its default engine, Fairy-Max, for a name
    # the list lacks).
    xboard_run game 120 -fe velmoro -scp fairymax -tc 0:05 -inc 0.1 \
        -adjudicateDrawMoves 30 -sgf "$WORK/game.pgn"
    white=$(sed -n 's/^\[White "\(.*\)"\]$/\1/p' "$WORK/game.pgn" 2>/dev/null)
    result=$(sed -n 's/^\[Result "\(.*\)"\]$/\1/p' "$WORK/game.pgn" 2>/dev/null)
    started=$(grep -c '^StartChildProcess (dir="[^"]*") velmoro$' "$WORK/game.debug" 2>/dev/null)
    moves=$(grep -c '<first : move ' "$WORK/game.debug" 2>/dev/null)
    # ("random" is no XBoard feature, and XBoard always refuses it.)
    complaints=$(grep -E '<first : (Error|Illegal move)|>first : rejected ' "$WORK/game.debug" 2>/dev/null |
        grep -v -E '>first : rejected random$')
    if [[ $white != VelMoro* ]]; then
        fail "game: White is '$white', not VelMoro (see $WORK/game.debug)"
    elif [ "${started:-0}" -eq 0 ]; then
        fail "game: XBoard did not start the command velmoro"
    elif [ -z "$result" ] || [ "$result" = "*" ]; then
        fail "game: unfinished (result '$result')"
    elif [ "${moves:-0}" -lt 1 ]; then
        # A finished game may be short (a repetition after a few moves):
        # what counts is that the engine from the list played in it.
        fail "game: VelMoro made no move"
    elif [ -n "$complaints" ]; then
        fail "game: XBoard's debug log: $complaints"
    else
        pass "game from the list: $white - $(sed -n 's/^\[Black "\(.*\)"\]$/\1/p' "$WORK/game.pgn") $result, VelMoro's moves: $moves"
    fi
fi

# 5. Removal.
if [ $INSTALLED = 1 ]; then
    if apt remove -y velmoro >"$WORK/apt-remove.out" 2>&1 && [ "$(status_of)" != installed ]; then
        INSTALLED=0
        left=()
        for file in /usr/games/velmoro /usr/share/games/plugins/xboard/velmoro.eng \
            /usr/share/games/plugins/logos/velmoro.png /usr/share/man/man6/velmoro.6.gz; do
            [ -e "$file" ] && left+=("$file")
        done
        if [ ${#left[@]} -eq 0 ]; then
            pass "apt-get remove velmoro"
        else
            fail "files left after removal: ${left[*]}"
        fi
    else
        cat "$WORK/apt-remove.out"
        fail "apt-get remove velmoro failed"
    fi
fi

if [ $FAILURES -eq 0 ]; then
    echo "check-deb: all checks passed"
    [ "${CHECK_DEB_KEEP:-0}" = 1 ] || rm -rf "$WORK"
    exit 0
fi
echo "check-deb: $FAILURES checks FAILED; files kept in $WORK"
exit 1
