#!/usr/bin/env bash
# Builds everything from scratch with warnings as errors and runs every test,
# once against Qt 5 and once against Qt 6, one build directory each, and then once more
# against Qt 5 under the sanitizers; then fuzzes the model for about a minute.
# Usage: tools/test.sh            (installs the Debian packages it needs first)
#
# Each of the four is a stage of its own. Where the machine has the cores (4 or more), the
# stages run side by side, each into its log (build/test-<stage>.log), printed whole as the
# stage ends; on fewer cores they run one after the other, printing as they go. Either way
# every stage runs, a table of their results ends the output, and the command fails when any
# stage fails. Compiles go through ccache where it is installed (see cmake/PellixBuildSpeed.cmake);
# the figures of this run's compiles end the output.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
self=$root/tools/test.sh

# stage <name> <jobs>: configures, builds and tests one stage; its result goes to
# build/test-<name>.result as "<built s> <tested s> <tests run>".
stage() {
    local name=$1 jobs=$2 package= source=$root
    local dir=$root/build/test-$name
    # The tests' own code compiled lean (see cmake/PellixBuildSpeed.cmake).
    local options=(-DPELLIX_WERROR=ON -DPELLIX_LEAN_TEST_CODE=ON)
    case $name in
    qt5)
        package=yes
        options+=(-DPELLIX_QT_MAJOR=5)
        ;;
    # The same optimisation without debug information, which only the Qt 5 builds need (the
    # package's and the sanitizers' stack traces); it compiles a good deal faster.
    qt6) options+=(-DPELLIX_QT_MAJOR=6 "-DCMAKE_CXX_FLAGS_RELWITHDEBINFO=-O2 -DNDEBUG") ;;
    # The whole suite again under AddressSanitizer, LeakSanitizer and UndefinedBehaviorSanitizer
    # (offscreen like every GUI test); any report fails the test that caused it.
    # Line tables are all that its stack traces need, at a good deal less compile time than full
    # debug information.
    asan) options+=(-DPELLIX_QT_MAJOR=5 -DPELLIX_SANITIZE=ON -DPELLIX_BUILD_BENCHMARKS=OFF
        "-DCMAKE_CXX_FLAGS_RELWITHDEBINFO=-O2 -g1 -DNDEBUG") ;;
    # The model's fuzz target, built with clang and libFuzzer as a project of its own: a
    # bounded run with a fixed seed and a fixed number of inputs (about a minute).
    fuzz)
        source=$root/tests/fuzz
        options+=(-DCMAKE_CXX_COMPILER=clang++-14)
        ;;
    *)
        echo "no stage '$name'" >&2
        return 2
        ;;
    esac
    # Ninja where it is installed: it starts less for each target than make does.
    command -v ninja >/dev/null && options+=(-G Ninja)
    echo "== $name: configure, build, test in $dir ($jobs jobs)"
    rm -rf "$dir" "$dir.result"
    local start=$SECONDS
    cmake -S "$source" -B "$dir" "${options[@]}"
    cmake --build "$dir" --parallel "$jobs"
    local built=$SECONDS
    if [ -n "$package" ]; then
        (cd "$dir" && cpack -G DEB)
        ls -l "$dir"/*.deb
    fi
    local parallel=(--parallel "$jobs")
    [ "$name" = fuzz ] && parallel=() # the bounded runs keep the machine to themselves
    local rc=0 tests
    ctest --test-dir "$dir" --output-on-failure --no-tests=error "${parallel[@]}" |
        tee "$dir/ctest.log" || rc=$?
    tests=$(sed -n 's/.* tests failed out of \([0-9]*\)$/\1/p' "$dir/ctest.log")
    echo "== $name: configured and built in $((built - start)) s, packaged and tested in $((SECONDS - built)) s"
    echo "$((built - start)) $((SECONDS - built)) ${tests:-?}" >"$dir.result"
    return "$rc"
}

if [ "${1:-}" = --stage ]; then
    stage "$2" "$3"
    exit
fi

"$root/tools/install-deps.sh" test

stages=(qt5 asan qt6 fuzz)
cores=$(nproc 2>/dev/null || echo 2)
if [ "$cores" -ge 4 ]; then
    at_once=$((cores / 2 < ${#stages[@]} ? cores / 2 : ${#stages[@]}))
    jobs=$((cores / at_once + 1)) # one more: each stage has its quiet moments
else
    at_once=1
    jobs=$cores
fi
mkdir -p "$root/build"
# The compiles of this run alone, for the figures at the end.
export CCACHE_STATSLOG=$root/build/test-ccache.log
rm -f "$CCACHE_STATSLOG"
echo "== $cores cores: ${#stages[@]} stages, $at_once at a time, $jobs jobs each"

start=$SECONDS
declare -A status=()
if [ "$at_once" -eq 1 ]; then
    for name in "${stages[@]}"; do
        rc=0
        "$self" --stage "$name" "$jobs" 2>&1 | tee "$root/build/test-$name.log" || rc=$?
        status[$name]=$rc
    done
else
    declare -A running=()
    next=0
    while [ "$next" -lt ${#stages[@]} ] || [ ${#running[@]} -gt 0 ]; do
        while [ "$next" -lt ${#stages[@]} ] && [ ${#running[@]} -lt "$at_once" ]; do
            name=${stages[next]}
            next=$((next + 1))
            "$self" --stage "$name" "$jobs" </dev/null >"$root/build/test-$name.log" 2>&1 &
            running[$!]=$name
            echo "== $name: started ($((SECONDS - start)) s), its output in build/test-$name.log"
        done
        rc=0
        wait -n -p ended "${!running[@]}" || rc=$?
        name=${running[$ended]}
        unset "running[$ended]"
        status[$name]=$rc
        echo "== $name: ended with exit code $rc after $((SECONDS - start)) s; its whole output:"
        cat "$root/build/test-$name.log"
        echo "== $name: end of its output"
    done
fi

failed=0
echo
echo "== Stages ($cores cores, $at_once at a time; in all $((SECONDS - start)) s)"
printf '%-6s %-7s %8s %8s %6s\n' stage result build_s test_s tests
for name in "${stages[@]}"; do
    result=passed
    [ "${status[$name]}" -eq 0 ] || { result=FAILED; failed=1; }
    built=- tested=- tests=-
    [ -f "$root/build/test-$name.result" ] && read -r built tested tests <"$root/build/test-$name.result"
    printf '%-6s %-7s %8s %8s %6s\n' "$name" "$result" "$built" "$tested" "$tests"
done
if command -v ccache >/dev/null && [ -s "$CCACHE_STATSLOG" ]; then
    echo "== ccache, this run's compiles:"
    ccache --show-log-stats || true
fi
exit "$failed"
