#!/usr/bin/env bash
# Checks the Debian package that `cpack -G DEB` made in a build directory: its control
# data, that it declares the packages of every shared library its programs use, that
# it holds the same tree as `cmake --install`, that apt can install it here, that its
# programs start from an unpacked copy, and what lintian says about it.
# Exits 77 (skipped) when the build directory holds no package.
# Usage: tools/check-package.sh <build dir> <staged tree> <package> <version>
#            [<program name>=<built program>]...
set -euo pipefail

build=$1 stage=$2 package=$3 version=$4
shift 4
programs=() built=()
for arg in "$@"; do
    programs+=("${arg%%=*}")
    built+=("${arg#*=}")
done

shopt -s nullglob
debs=("$build/${package}_${version}"_*.deb)
if [ ${#debs[@]} -eq 0 ]; then
    echo "no ${package}_${version}_*.deb in $build (run 'cpack -G DEB' there): package checks skipped"
    exit 77
fi
deb=${debs[0]}
echo "checking $deb ($(stat -c %s "$deb") bytes)"

failures=0
fail() {
    echo "FAIL: $*"
    failures=$((failures + 1))
}

for f in "${built[@]}"; do
    [ "$deb" -nt "$f" ] || fail "$deb is older than $f: run cpack again"
done

field() { dpkg-deb --field "$deb" "$1"; }
[ "$(field Package)" = "$package" ] || fail "Package is '$(field Package)'"
[ "$(field Version)" = "$version" ] || fail "Version is '$(field Version)'"
[ "$(field Architecture)" = "$(dpkg --print-architecture)" ] || fail "Architecture is '$(field Architecture)'"
depends=$(field Depends)
echo "Depends: $depends"
# The package names in Depends, one a line, without versions or alternatives.
depends_names=$(tr ',|' '\n\n' <<<"$depends" | awk '{ print $1 }')

# Every shared library a program links comes from a package that it depends on.
unpacked=$(mktemp -d)
trap 'rm -rf "$unpacked"' EXIT
dpkg-deb -x "$deb" "$unpacked"
for p in "${programs[@]}"; do
    f=$unpacked/usr/bin/$p
    if [ ! -x "$f" ]; then
        fail "the package holds no program $p"
        continue
    fi
    needed=$(readelf -d "$f" | sed -n 's/.*(NEEDED).*\[\(.*\)\]/\1/p')
    for lib in $needed; do
        path=$(ldd "$f" | awk -v lib="$lib" '$1 == lib && $2 == "=>" { print $3 }')
        # The dynamic loader, which some linkers (mold) list as needed, ldd names by its
        # path alone.
        [ -n "$path" ] ||
            path=$(ldd "$f" | awk -v lib="/$lib" 'substr($1, length($1) - length(lib) + 1) == lib { print $1 }')
        # With merged /usr the package database may know either spelling of the path.
        owner=
        [ -z "$path" ] || owner=$(dpkg -S "$path" 2>/dev/null || dpkg -S "/usr$path" 2>/dev/null ||
            dpkg -S "${path#/usr}" 2>/dev/null || true)
        owner=${owner%%:*}
        if [ -z "$owner" ]; then
            fail "$p links $lib ($path), which no installed package holds"
        elif ! grep -Fxq "$owner" <<<"$depends_names"; then
            fail "$p links $lib from $owner, which the package does not depend on"
        fi
    done
done

# The package holds exactly the tree that cmake --install puts in place.
if [ -d "$stage/usr" ]; then
    diff <(cd "$stage" && find . ! -type d | sort) <(cd "$unpacked" && find . ! -type d | sort) ||
        fail "the package's files differ from the installed tree (< installed, > package)"
else
    fail "no installed tree in $stage to compare with (the install test sets it up)"
fi
dpkg-deb --contents "$deb" | awk '$2 != "root/root" { print; bad = 1 } END { exit bad }' ||
    fail "files not owned by root"

# Dependencies resolvable on this system, nothing broken.
apt-get install --simulate --no-install-recommends "$deb" >"$unpacked.apt" 2>&1 ||
    fail "apt cannot install the package: $(cat "$unpacked.apt")"
rm -f "$unpacked.apt"

for p in "${programs[@]}"; do
    f=$unpacked/usr/bin/$p
    [ -x "$f" ] || continue
    case $p in
    pellix-sim)
        out=$("$f" --version 2>&1) || fail "packaged $p --version exits with $?: $out"
        ;;
    pellix-solar-simulator)
        rc=0
        QT_QPA_PLATFORM=offscreen timeout 3 "$f" >/dev/null 2>&1 || rc=$?
        [ "$rc" -eq 124 ] || fail "packaged $p ended by itself with exit code $rc"
        ;;
    esac
done

# lintian: errors and warnings fail.
if command -v lintian >/dev/null; then
    lintian --fail-on error,warning --tag-display-limit 0 "$deb" || fail "lintian finds errors or warnings"
else
    fail "lintian is not installed"
fi

if [ "$failures" -gt 0 ]; then
    echo "$failures check(s) of $deb failed"
    exit 1
fi
echo "package $deb: all checks passed"
