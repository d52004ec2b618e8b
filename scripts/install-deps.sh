#!/usr/bin/env bash
# Installs the Debian 12 packages that Sonvale needs to build, run and test.
# Quick and quiet when everything is already there.
set -euo pipefail

packages=(
    # build
    g++ cmake ninja-build pkg-config clang libclang-rt-14-dev python3
    # libraries; Qt's SVG library draws the icons (at build time, and at unusual sizes)
    qt6-base-dev qt6-qpa-plugins qt6-svg-dev libgl-dev libfluidsynth-dev libasound2-dev
    libglib2.0-dev
    # fontconfig starts beside the window
    libfontconfig-dev
    # MusicXML is written through an XML library that escapes for us
    libpugixml-dev
    # man pages from the programs' own --help, and where bash completions are installed
    help2man bash-completion
    # real-time scheduling through RealtimeKit (sd-bus)
    libsystemd-dev
    # desktop application: the lock-key indicators (X11), the display server's answer
    # that the window is shown (xcb), and Qt's own dialogs in Chinese
    libx11-dev libxcb1-dev qt6-translations-l10n
    # tests and benchmarks
    libgtest-dev libgmock-dev libbenchmark-dev xvfb xauth man-db
    # the start-up bench sees the window drawn through the X server's damage reports
    libxdamage-dev
    # the score's PDF read back as text
    poppler-utils
    # benchmarks beside FluidSynth's own renderer
    fluidsynth sox bc
    # notation fonts: Carlito stands in for Calibri; a CJK face for the Chinese header;
    # DejaVu for the tone marks ○ ● ◐
    fonts-crosextra-carlito fonts-wqy-microhei fonts-dejavu-core fontconfig
    # a General MIDI soundfont for the built-in synthesizer
    timgm6mb-soundfont
    # build time only: Unihan readings and variants for the tone tables; gettext checks the catalogue
    unicode-data gettext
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
