#!/usr/bin/env bash
# Builds the simulator and starts it.
# With no display (no DISPLAY or WAYLAND_DISPLAY) it starts the window under Xvfb instead,
# saves a screenshot of it, prints where the file is and closes the window again.
# Usage: tools/run.sh [arguments for the program]   (installs the Debian packages it needs)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/tools/install-deps.sh" run

dir="$root/build/release"
cmake -S "$root" -B "$dir" -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF
cmake --build "$dir" --parallel "$(nproc 2>/dev/null || echo 2)"
app="$dir/app/pellix-solar-simulator"

if [ -n "${DISPLAY:-}" ] || [ -n "${WAYLAND_DISPLAY:-}" ]; then
    exec "$app" "$@"
fi

shot="$dir/pellix-solar-simulator.png"
echo "No display: starting the window under Xvfb to take a screenshot."
# shellcheck disable=SC2016 # expanded by the inner shell
xvfb-run -a -s "-screen 0 1280x1024x24" bash -c '
    set -euo pipefail
    app=$1 shot=$2 tool=$3
    shift 3
    "$app" -platform xcb "$@" &
    pid=$!
    if ! id=$(/usr/bin/python3 "$tool" wait "TARROW   " 30); then
        kill "$pid" 2>/dev/null || true
        echo "The window did not appear." >&2
        exit 1
    fi
    sleep 1 # let the first frame finish
    import -window "$id" "$shot"
    /usr/bin/python3 "$tool" close "$id"
    wait "$pid"
' run "$app" "$shot" "$root/tools/x11window.py" "$@"
echo "Screenshot of the window: $shot"
