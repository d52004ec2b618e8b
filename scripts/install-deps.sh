#!/usr/bin/env bash
# Installs the Debian 12 packages that Sonvale needs to build, run and test.
# Quick and quiet when everything is already there.
set -euo pipefail

packages=(
    # build
    g++ cmake ninja-build pkg-config clang libclang-rt-14-dev python3
    # libraries
    qt6-base-dev qt6-qpa-plugins libgl-dev libfluidsynth-dev libasound2-dev
    # real-time scheduling through RealtimeKit (sd-bus)
    libsystemd-dev
    # desktop application: the lock-key indicators (X11) and Qt's own dialogs in Chinese
    libx11-dev qt6-translations-l10n
    # tests and benchmarks
    libgtest-dev libgmock-dev libbenchmark-dev xvfb xauth
    # benchmarks beside FluidSynth's own renderer
    fluidsynth sox bc
    # notation fonts: Carlito stands in for Calibri; a CJK face for the Chinese header
    fonts-crosextra-carlito fonts-wqy-microhei fontconfig
    # a General MIDI soundfont for the built-in synthesizer
    timgm6mb-soundfont
)

missing=()
for package in "${packages[@]}"; do
    status=$(dpkg-query -W -f='${Status}' "$package" 2>/dev/null || true)
    [[ "$status" == "install ok installed" ]] || missing+=("$package")
done
[[ ${#missing[@]} -eq 0 ]] && exit 0

echo "Installing: ${missing[*]}"
sudo=()
[[ $(id -u) -eq 0 ]] || sudo=(sudo)
"${sudo[@]}" apt-get update -qq
DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
