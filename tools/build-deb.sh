#!/usr/bin/env bash
# Builds the Debian package from the files of this checkout and checks it
# with lintian, all inside OUT (default build-deb): dpkg-buildpackage writes
# its results beside the source tree it builds, so the tree is copied to
# OUT/velmoro-VERSION first and the package lands in OUT, never beside the
# repository.
#
#   tools/build-deb.sh [OUT]
#
# Leaves OUT/velmoro_VERSION_ARCH.deb with its .buildinfo and .changes, and
# the build's output in OUT/build.log; fails when the build fails or lintian
# reports an error. The packaging
# tools are those tools/need.sh deb installs.
set -euo pipefail

ROOT=$(cd "$(dirname "$0")/.." && pwd)
OUT=${1:-build-deb}
case $OUT in /*) ;; *) OUT=$ROOT/$OUT ;; esac
JOBS=${JOBS:-$(nproc 2>/dev/null || echo 2)}

VERSION=$(dpkg-parsechangelog -l "$ROOT/debian/changelog" -S Version)
STAGE=$OUT/velmoro-$VERSION

mkdir -p "$OUT"
rm -rf "$STAGE"
rm -f "$OUT"/velmoro_* "$OUT"/velmoro-dbgsym_*
mkdir -p "$STAGE"

# The files of the checkout: in a git work tree the tracked and untracked
# ones that are not ignored (so no build folders), as they are on disk.
if git -C "$ROOT" rev-parse --is-inside-work-tree >/dev/null 2>&1; then
    git -C "$ROOT" ls-files -z --cached --others --exclude-standard |
        while IFS= read -r -d '' file; do
            if [ -e "$ROOT/$file" ]; then printf '%s\0' "$file"; fi
        done |
        tar -C "$ROOT" --null -T - -cf - | tar -C "$STAGE" -xf -
else
    tar -C "$ROOT" --exclude=./.git --exclude=./build --exclude='./build-*' \
        --exclude="./${OUT#"$ROOT"/}" -cf - . | tar -C "$STAGE" -xf -
fi

LOG=$OUT/build.log
echo "build-deb: building velmoro $VERSION in $STAGE (log: $LOG)"
# No debug-symbol package: the folder holds the one package to install.
if ! (cd "$STAGE" &&
    DEB_BUILD_OPTIONS="${DEB_BUILD_OPTIONS:+$DEB_BUILD_OPTIONS }noddebs" \
        dpkg-buildpackage -b -us -uc -j"$JOBS") >"$LOG" 2>&1; then
    tail -n 40 "$LOG"
    echo "build-deb: the package build failed (log: $LOG)" >&2
    exit 1
fi

CHANGES=$(ls "$OUT"/velmoro_"$VERSION"_*.changes)
echo "build-deb: lintian $(basename "$CHANGES")"
lintian --fail-on error "$CHANGES"
echo "build-deb: $(ls "$OUT"/velmoro_"$VERSION"_*.deb)"
