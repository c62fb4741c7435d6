#!/usr/bin/env bash
# Compiles the Windows resource script with the MinGW resource compiler and checks what
# the executable would carry: the icon group IDI_ICON1 with its 11 images and the
# version block. Also lists the icon file's images with icotool.
# Usage: check-windows-resources.sh <windres> <icotool> <pellix.rc> <folder with pellix.ico>
set -euo pipefail
windres=$1 icotool=$2 script=$3 generated=$4
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
passes=0 failures=0
pass() { echo "ok: $1"; passes=$((passes + 1)); }
fail() { echo "FAILED: $1"; failures=$((failures + 1)); }
expect() { # expect <description> <pattern> <file>
    if grep -qF -- "$2" "$3"; then
        pass "$1"
    else
        fail "$1 (no '$2')"
    fi
}

# There is no MinGW C compiler here, so the host's preprocessor stands in.
"$windres" --preprocessor=cpp --include-dir="$generated" -i "$script" -O coff -o "$work/pellix.o"
"$windres" --preprocessor=cpp --include-dir="$generated" -i "$script" -O res -o "$work/pellix.res"
"$windres" -i "$work/pellix.res" -O rc -o "$work/decompiled.rc"
echo "compiled $script"

expect "icon group IDI_ICON1" '"IDI_ICON1" 14 /* RT_GROUP_ICON */' "$work/decompiled.rc"
expect "the group has 11 images" 'Has 11 elements' "$work/decompiled.rc"
expect "file version" 'FileVersion", "0.0.0.0"' "$work/decompiled.rc"
expect "product version" 'ProductVersion", "0.0.0.0"' "$work/decompiled.rc"
expect "product name" 'ProductName", "pellix-solar-simulator"' "$work/decompiled.rc"
expect "original file name" 'OriginalFilename", "pellix-solar-simulator.exe"' "$work/decompiled.rc"
expect "internal name" 'InternalName", "pellix-solar-simulator"' "$work/decompiled.rc"
for field in CompanyName FileDescription LegalCopyright; do
    expect "$field is empty" "VALUE \"$field\", \"\"" "$work/decompiled.rc"
done
# windres leaves out version numbers that are 0.0.0.0.
if grep -q 'FILEVERSION\|PRODUCTVERSION' "$work/decompiled.rc"; then
    fail "the binary version numbers are not 0.0.0.0"
else
    pass "binary file and product versions 0.0.0.0"
fi

"$icotool" -l "$generated/pellix.ico" | sed 's/ --palette-size=[0-9]*//' >"$work/images.txt"
cat >"$work/expected.txt" <<'LIST'
--icon --index=1 --width=256 --height=256 --bit-depth=8
--icon --index=2 --width=256 --height=256 --bit-depth=32
--icon --index=3 --width=16 --height=16 --bit-depth=4
--icon --index=4 --width=16 --height=16 --bit-depth=8
--icon --index=5 --width=16 --height=16 --bit-depth=32
--icon --index=6 --width=32 --height=32 --bit-depth=4
--icon --index=7 --width=32 --height=32 --bit-depth=8
--icon --index=8 --width=32 --height=32 --bit-depth=32
--icon --index=9 --width=48 --height=48 --bit-depth=4
--icon --index=10 --width=48 --height=48 --bit-depth=8
--icon --index=11 --width=48 --height=48 --bit-depth=32
LIST
if diff -u "$work/expected.txt" "$work/images.txt"; then
    pass "icotool lists the 11 images"
else
    fail "icotool lists other images"
fi
# Every image must also come out of the file again.
"$icotool" -x -o "$work" "$generated/pellix.ico"
count=$(find "$work" -name 'pellix_*.png' | wc -l)
if [ "$count" -eq 11 ]; then
    pass "icotool extracts 11 images"
else
    fail "icotool extracts $count images"
fi

echo "windows resources: $passes passed, $failures failed"
[ "$failures" -eq 0 ]
