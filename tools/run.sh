#!/usr/bin/env bash
# Builds the simulator and starts it.
# Usage: tools/run.sh            (installs the Debian packages it needs first)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/tools/install-deps.sh" run

dir="$root/build/release"
cmake -S "$root" -B "$dir" -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF
cmake --build "$dir" --parallel "$(nproc 2>/dev/null || echo 2)"

app="$dir/app/pellix-solar-simulator"
if [ ! -x "$app" ]; then
    echo "The simulation model is built, but the window is not there yet (no $app)."
    echo "What exists now: the model library and its tests; see tools/test.sh."
    exit 1
fi
exec "$app" "$@"
