#!/usr/bin/env bash
# Builds everything from scratch with warnings as errors and runs every test,
# once against Qt 5 and once against Qt 6, one build directory each, and then once more
# against Qt 5 under the sanitizers; then fuzzes the model for about a minute.
# Usage: tools/test.sh            (installs the Debian packages it needs first)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/tools/install-deps.sh" test

jobs=$(nproc 2>/dev/null || echo 2)

# build_and_test <name> [--package] <cmake options...>
# With --package the Debian package is made before the tests, which then check it too.
build_and_test() {
    local name=$1 package=
    shift
    if [ "${1:-}" = --package ]; then
        package=yes
        shift
    fi
    local dir="$root/build/test-$name"
    echo "== $name: configure, build, test in $dir"
    rm -rf "$dir"
    local start=$SECONDS
    cmake -S "$root" -B "$dir" -DPELLIX_WERROR=ON "$@"
    cmake --build "$dir" --parallel "$jobs"
    local built=$SECONDS
    if [ -n "$package" ]; then
        (cd "$dir" && cpack -G DEB)
        ls -l "$dir"/*.deb
    fi
    ctest --test-dir "$dir" --output-on-failure --parallel "$jobs"
    echo "== $name: configured and built in $((built - start)) s, packaged and tested in $((SECONDS - built)) s"
}

build_and_test qt5 --package -DPELLIX_QT_MAJOR=5
# The same optimisation without debug information, which only the Qt 5 builds need (the
# package's and the sanitizers' stack traces); it compiles a good deal faster.
build_and_test qt6 -DPELLIX_QT_MAJOR=6 "-DCMAKE_CXX_FLAGS_RELWITHDEBINFO=-O2 -DNDEBUG"
# The whole suite again under AddressSanitizer, LeakSanitizer and UndefinedBehaviorSanitizer
# (offscreen like every GUI test); any report fails the test that caused it.
build_and_test asan -DPELLIX_QT_MAJOR=5 -DPELLIX_SANITIZE=ON -DPELLIX_BUILD_BENCHMARKS=OFF

# The model's fuzz target, built with clang and libFuzzer as a project of its own: a
# bounded run with a fixed seed and a fixed number of inputs (about a minute).
dir="$root/build/test-fuzz"
echo "== fuzz: configure, build, bounded run in $dir"
rm -rf "$dir"
cmake -S "$root/tests/fuzz" -B "$dir" -DCMAKE_CXX_COMPILER=clang++-14 -DPELLIX_WERROR=ON
cmake --build "$dir" --parallel "$jobs"
ctest --test-dir "$dir" --output-on-failure
