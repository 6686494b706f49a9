#!/usr/bin/env bash
# Installs what Quarnix needs to build and test on Debian 12. Safe to run again: packages that are
# already there are not fetched.
set -euo pipefail

packages=(
    build-essential cmake ninja-build pkg-config
    libgtest-dev libgmock-dev libbenchmark-dev
    nlohmann-json3-dev
    clang libclang-rt-14-dev clang-format
    libboost-dev
    redis-server libhiredis-dev
)
if [ "${QUARNIX_WITH_WINDOW:-1}" = 1 ]; then
    # The game window: Qt Quick with its controls, Qt Multimedia for the sounds, and the
    # offscreen platform plugin the window tests and screenshots render with.
    packages+=(qt6-base-dev qt6-declarative-dev qml6-module-qtquick qml6-module-qtquick-controls
               qml6-module-qtquick-layouts qml6-module-qtquick-window qml6-module-qtquick-templates
               qml6-module-qtqml-workerscript qt6-multimedia-dev qt6-websockets-dev
               qt6-qpa-plugins libgl-dev fonts-dejavu-core
               # qmllint, run as a test over the window's QML (the models' types for the style's
               # lists); a real X server for bench/app/measure.sh.
               qt6-declarative-dev-tools qml6-module-qtqml qml6-module-qtqml-models xvfb xauth
               # The window icon is the SVG of the desktop entry, read by Qt's SVG image plugin.
               libqt6svg6
               # The Debian package: cpack finds the binaries to strip and their libraries with
               # `file`, and the package's AppStream metadata is checked with appstreamcli.
               file appstream)
fi
if [ "${QUARNIX_WITH_MONO:-1}" = 1 ]; then
    # A real BinaryFormatter for the file-format interoperability tests.
    packages+=(mono-mcs mono-runtime)
fi

missing=()
for package in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed" || missing+=("$package")
done
if [ ${#missing[@]} -gt 0 ]; then
    export DEBIAN_FRONTEND=noninteractive
    sudo_cmd=()
    [ "$(id -u)" -eq 0 ] || sudo_cmd=(sudo)
    "${sudo_cmd[@]}" apt-get update -q
    "${sudo_cmd[@]}" apt-get install -y -q --no-install-recommends "${missing[@]}"
fi
