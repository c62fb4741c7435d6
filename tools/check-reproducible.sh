#!/usr/bin/env bash
# Builds the same sources twice from scratch in the same place, a minute apart and without
# ccache, packs each with `cpack -G DEB`, and compares: the application note, the resource
# bundle, the package's file list (modes, owners, sizes, paths), its unpacked files and its
# control data. Then once more with SOURCE_DATE_EPOCH set, and checks that the note carries
# that date. Run by hand; takes two full builds (tests and benchmarks off).
# Usage: tools/check-reproducible.sh <work dir>
set -euo pipefail

source_dir=$(cd "$(dirname "$0")/.." && pwd)
work=$1
note=resources/pellix_app_solar_cell_selection.pdf
rm -rf "$work" && mkdir -p "$work"

build_once() { # <round> [environment...]
    local round=$1 out="$work/out-$1"
    shift
    rm -rf "$work/build"
    env CCACHE_DISABLE=1 "$@" cmake -S "$source_dir" -B "$work/build" -DBUILD_TESTING=OFF \
        -DPELLIX_BUILD_BENCHMARKS=OFF >"$work/configure-$round.log"
    env CCACHE_DISABLE=1 "$@" cmake --build "$work/build" -j2 >"$work/build-$round.log" 2>&1
    (cd "$work/build" && env "$@" cpack -G DEB >"$work/cpack-$round.log" 2>&1)
    mkdir -p "$out/deb"
    cp "$work/build/$note" "$work/build/resources/qrc_pellix.cpp" "$work/build/"*.deb "$out/"
    dpkg-deb -x "$out/"*.deb "$out/deb"
    dpkg-deb -e "$out/"*.deb "$out/control"
    dpkg-deb -c "$out/"*.deb | awk '{print $1, $2, $3, $6}' >"$out/listing"
}

build_once 1
sleep 61 # into another minute, so that a time stamp would show
build_once 2
cd "$work"
status=0
check() { # <what> <command...>
    local what=$1
    shift
    if "$@" >/dev/null; then echo "$what: the same"; else echo "$what: DIFFERS"; status=1; fi
}
check "note ($(stat -c %s out-1/pellix_app_solar_cell_selection.pdf) bytes)" \
    cmp out-1/pellix_app_solar_cell_selection.pdf out-2/pellix_app_solar_cell_selection.pdf
check "resource bundle source" cmp out-1/qrc_pellix.cpp out-2/qrc_pellix.cpp
check "package file list" diff out-1/listing out-2/listing
check "package files ($(find out-1/deb -type f | wc -l))" diff -r out-1/deb out-2/deb
check "package control data" diff -r out-1/control out-2/control

cd - >/dev/null
build_once 3 SOURCE_DATE_EPOCH=1459468800 # 2016-04-01 00:00:00 UTC
if grep -aq "/CreationDate (D:20160401000000Z)" "$work/out-3/pellix_app_solar_cell_selection.pdf"; then
    echo "note with SOURCE_DATE_EPOCH=1459468800: dated 2016-04-01 00:00:00 UTC"
else
    echo "note with SOURCE_DATE_EPOCH=1459468800: NOT dated by it"
    status=1
fi
exit $status
