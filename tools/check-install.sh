#!/usr/bin/env bash
# Installs a build into a staging directory (DESTDIR, prefix /usr) and checks the tree a
# desktop expects: exactly the expected files, a valid desktop entry and AppStream
# metadata, square PNG icons of the right sizes, the application note, and programs
# that start from where they were installed.
# Usage: tools/check-install.sh <build dir> <staging dir> <app id> <version>
#            [--program NAME]... [--icon-size N]... [--doc FILE]...
set -euo pipefail

build=$1 stage=$2 app_id=$3 version=$4
shift 4
programs=() icon_sizes=() docs=()
while [ $# -gt 0 ]; do
    case $1 in
    --program) programs+=("$2") ;;
    --icon-size) icon_sizes+=("$2") ;;
    --doc) docs+=("$2") ;;
    *) echo "unknown option $1" >&2; exit 2 ;;
    esac
    shift 2
done

failures=0
fail() {
    echo "FAIL: $*"
    failures=$((failures + 1))
}

rm -rf "$stage"
DESTDIR="$stage" cmake --install "$build" --prefix /usr >/dev/null
usr=$stage/usr
docdir=share/doc/pellix-solar-simulator

# The tree holds what a desktop application needs, and nothing else (no headers,
# static libraries, tests or benchmarks).
expected=(
    "share/applications/$app_id.desktop"
    "share/metainfo/$app_id.metainfo.xml"
    "$docdir/copyright"
    "$docdir/changelog.gz"
)
for p in "${programs[@]}"; do
    expected+=("bin/$p" "share/man/man1/$p.1.gz")
done
for s in "${icon_sizes[@]}"; do
    expected+=("share/icons/hicolor/${s}x$s/apps/$app_id.png")
done
for d in "${docs[@]}"; do
    expected+=("$docdir/$d")
done
if [ "$(cd "$stage" && find . -mindepth 1 -maxdepth 1 | sort)" != ./usr ]; then
    fail "installed outside the prefix: $(cd "$stage" && find . -mindepth 1 -maxdepth 1 | tr '\n' ' ')"
fi
unexpected=$(comm -13 <(printf '%s\n' "${expected[@]}" | sort) <(cd "$usr" && find . ! -type d | sed 's|^\./||' | sort))
missing=$(comm -23 <(printf '%s\n' "${expected[@]}" | sort) <(cd "$usr" && find . ! -type d | sed 's|^\./||' | sort))
[ -z "$missing" ] || fail "missing from the installed tree:" $missing
[ -z "$unexpected" ] || fail "not expected in the installed tree:" $unexpected

for p in "${programs[@]}"; do
    f=$usr/bin/$p
    [ -x "$f" ] && file -b "$f" | grep -q '^ELF' || fail "$f is not an executable program"
done

for p in "${programs[@]}"; do
    f=$usr/share/man/man1/$p.1.gz
    [ -f "$f" ] || continue
    # man's own check: the page has a NAME section that names the program.
    whatis=$(lexgrog "$f" 2>&1) || fail "$f has no usable NAME section: $whatis"
    grep -q "\"$p - " <<<"$whatis" || fail "$f does not describe $p: $whatis"
done

desktop=$usr/share/applications/$app_id.desktop
if [ -f "$desktop" ]; then
    desktop-file-validate "$desktop" || fail "desktop-file-validate rejects $desktop"
    exec_program=$(sed -n 's/^Exec=\([^ ]*\).*/\1/p' "$desktop")
    [ -x "$usr/bin/$exec_program" ] || fail "the desktop entry starts '$exec_program', which is not installed"
    icon=$(sed -n 's/^Icon=//p' "$desktop")
    [ "$icon" = "$app_id" ] || fail "the desktop entry's icon is '$icon', not $app_id"
fi

metainfo=$usr/share/metainfo/$app_id.metainfo.xml
if [ -f "$metainfo" ]; then
    appstreamcli validate --no-net --strict --explain "$metainfo" || fail "appstreamcli rejects $metainfo"
    # The tree check also matches the metadata against the desktop entry beside it.
    appstreamcli validate-tree --no-net --strict --explain "$stage" || fail "appstreamcli rejects the installed tree"
    grep -q "<release version=\"$version\"" "$metainfo" || fail "the metadata names no release $version"
    for p in "${programs[@]}"; do
        grep -q "<binary>$p</binary>" "$metainfo" || fail "the metadata does not say it provides $p"
    done
fi

f=$usr/$docdir/changelog.gz
if [ -f "$f" ]; then
    zcat "$f" >"$stage.changelog"
    latest=$(dpkg-parsechangelog --file "$stage.changelog" --show-field Version 2>&1) ||
        fail "$f does not parse: $latest"
    [ "$latest" = "$version" ] || fail "the latest release in $f is '$latest', not $version"
fi

for s in "${icon_sizes[@]}"; do
    f=$usr/share/icons/hicolor/${s}x$s/apps/$app_id.png
    [ -f "$f" ] || continue
    kind=$(file -b "$f")
    case $kind in
    "PNG image data, $s x $s, 8-bit/color RGBA"*) ;;
    *) fail "$f: $kind (a ${s}x$s PNG with transparency expected)" ;;
    esac
done

for d in "${docs[@]}"; do
    f=$usr/$docdir/$d
    [ -f "$f" ] || continue
    [ "$(head -c 5 "$f")" = "%PDF-" ] || fail "$f is not a PDF document"
done

# The installed programs start: the command-line one answers --version, the window
# is still up (and has not crashed) after a few seconds on the offscreen platform.
for p in "${programs[@]}"; do
    f=$usr/bin/$p
    [ -x "$f" ] || continue
    case $p in
    pellix-sim)
        out=$("$f" --version 2>&1) || fail "$p --version exits with $?: $out"
        grep -q "$version" <<<"$out" || fail "$p --version prints '$out', not the version $version"
        ;;
    pellix-solar-simulator)
        rc=0
        (cd "$stage" && QT_QPA_PLATFORM=offscreen timeout 3 "$f") >"$stage.log" 2>&1 || rc=$?
        [ "$rc" -eq 124 ] || fail "$p ended by itself with exit code $rc: $(cat "$stage.log")"
        ;;
    esac
done

if [ "$failures" -gt 0 ]; then
    echo "$failures check(s) of the installed tree failed"
    exit 1
fi
echo "installed tree in $stage: ${#expected[@]} files, all checks passed"
