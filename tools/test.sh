#!/usr/bin/env bash
# Builds everything from scratch with warnings as errors and runs every test,
# once against Qt 5 and once against Qt 6, one build directory each.
# Usage: tools/test.sh            (installs the Debian packages it needs first)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/tools/install-deps.sh" test

jobs=$(nproc 2>/dev/null || echo 2)

# build_and_test <name> <cmake options...>
build_and_test() {
    local name=$1
    shift
    local dir="$root/build/test-$name"
    echo "== $name: configure, build, test in $dir"
    rm -rf "$dir"
    cmake -S "$root" -B "$dir" -DPELLIX_WERROR=ON "$@"
    cmake --build "$dir" --parallel "$jobs"
    ctest --test-dir "$dir" --output-on-failure --parallel "$jobs"
}

build_and_test qt5 -DPELLIX_QT_MAJOR=5
build_and_test qt6 -DPELLIX_QT_MAJOR=6
