#!/usr/bin/env bash
# Installs the Debian packages that building (and, with "test", testing) needs.
# Does nothing when they are all present. Uses sudo when not run as root.
# Usage: tools/install-deps.sh [run|test]
set -euo pipefail

purpose=${1:-run}

packages=(
    cmake g++ make pkg-config help2man
    qtbase5-dev libqt5charts5-dev libqt5svg5-dev
    libbenchmark-dev
    fonts-dejavu-core fonts-dejavu-extra # the note's italics and its figures' condensed face
    xvfb xauth x11-apps imagemagick python3 python3-xlib
)
if [ "$purpose" = test ]; then
    # Qt 6 beside Qt 5: the suite runs against both. Qt 6 Charts needs the
    # OpenGL module's CMake files, which qt6-base-dev only recommends.
    # Then the validators of the installed tree, and cpack's and lintian's tools
    # for the Debian package.
    packages+=(
        clang-format
        clang-14 libclang-rt-14-dev # libFuzzer, for the fuzz target of the model
        poppler-utils icoutils binutils-mingw-w64-x86-64 # the note, the icon, the .rc
        qt6-base-dev qt6-charts-dev qt6-svg-dev libqt6opengl6-dev libgl-dev
        desktop-file-utils appstream man-db
        dpkg-dev file fakeroot lintian
        tzdata # the zones with daylight saving that the time-axis tests run in
        openbox # the window manager of the window-size tests on X
        mold ccache ninja-build # a faster linker, the compiler cache and the build tool of its builds
    )
fi

missing=()
for p in "${packages[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
        missing+=("$p")
    fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing Debian packages: ${missing[*]}"
sudo=()
[ "$(id -u)" -ne 0 ] && sudo=(sudo)
export DEBIAN_FRONTEND=noninteractive
"${sudo[@]}" apt-get update -q
"${sudo[@]}" apt-get install -y -q --no-install-recommends "${missing[@]}"
