#!/usr/bin/env bash
# Builds the generated assets and the resource bundle again and again in parallel (-j2),
# the case in which two rules for the same files once raced and the bundle took in a note
# that was still being written. Each round deletes the logo, the icon, the note and the
# bundle's source and object, builds everything, and checks that the note is a whole PDF,
# that the typesetter ran once, and that the bundle carries exactly the note's bytes.
# Run by hand; it configures <build dir> (without tests and benchmarks) when it is new.
# Usage: tools/check-asset-builds.sh <build dir> [rounds, default 10]
set -euo pipefail

source_dir=$(cd "$(dirname "$0")/.." && pwd)
build=$1 rounds=${2:-10}
if [ ! -f "$build/CMakeCache.txt" ]; then
    cmake -S "$source_dir" -B "$build" -DBUILD_TESTING=OFF -DPELLIX_BUILD_BENCHMARKS=OFF >/dev/null
fi
cmake --build "$build" -j2 >/dev/null

failed=0
for round in $(seq 1 "$rounds"); do
    rm -f "$build"/resources/TarrowLogo_tranparent.png "$build"/resources/pellix.ico \
        "$build"/resources/pellix_app_solar_cell_selection.pdf "$build"/resources/qrc_pellix.cpp
    rm -rf "$build"/resources/CMakeFiles/pellix_resources.dir/qrc_pellix.cpp.o
    log="$build/asset-round-$round.log"
    cmake --build "$build" -j2 >"$log" 2>&1
    runs=$(grep -c "Typesetting the application note" "$log" || true)
    if python3 - "$build" "$runs" <<'PY'
import re, sys
build, runs = sys.argv[1], int(sys.argv[2])
note = open(build + "/resources/pellix_app_solar_cell_selection.pdf", "rb").read()
source = open(build + "/resources/qrc_pellix.cpp").read()
# The bundle's data: each file as a 4-byte big-endian size and its bytes, in hex.
data = source.index("qt_resource_data")
start = source.index("\n", source.index("pellix_app_solar_cell_selection.pdf", data))
hexes = re.findall(r"0x([0-9a-f]{1,2})", source[start:start + 8 * len(note) + 100])
size = int("".join("%02x" % int(h, 16) for h in hexes[:4]), 16)
carried = bytes(int(h, 16) for h in hexes[4:4 + size])
whole = note.startswith(b"%PDF-") and note.rstrip().endswith(b"%%EOF")
print("note %d bytes, whole PDF: %s; bundle carries %d bytes, the same: %s; typesetter ran %d time(s)"
      % (len(note), whole, size, carried == note, runs))
sys.exit(0 if whole and carried == note and runs == 1 else 1)
PY
    then
        echo "round $round: ok"
    else
        echo "round $round: FAILED (see $log)"
        failed=1
    fi
done
exit $failed
