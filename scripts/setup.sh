#!/usr/bin/env bash
# From a fresh Debian 12 machine to an installed plug-in: installs the packages, builds everything
# in Release and installs the VST3 bundle under ~/.vst3.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install-deps.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release
cmake --build build

bundle=$(find build -maxdepth 6 -type d -name 'Vantorix.vst3' -path '*VST3*' | head -n 1)
if [ -n "$bundle" ]; then
    mkdir -p "$HOME/.vst3"
    rm -rf "$HOME/.vst3/Vantorix.vst3"
    cp -R "$bundle" "$HOME/.vst3/"
    echo "Installed $HOME/.vst3/Vantorix.vst3"
fi
