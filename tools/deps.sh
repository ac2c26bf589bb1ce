#!/usr/bin/env bash
# Installs the Debian packages the game, its tests and tools need. Quick and
# silent when everything is there already.
set -euo pipefail

packages=(
  cmake g++ ninja-build pkg-config
  libsdl2-dev libsdl2-mixer-dev libvorbis-dev nlohmann-json3-dev
  libgtest-dev libbenchmark-dev
  clang libclang-rt-14-dev
  xvfb xdotool x11-utils imagemagick tiled
)
if [ "${1:-}" = "--run-only" ]; then
  packages=(cmake g++ ninja-build pkg-config libsdl2-dev libsdl2-mixer-dev libvorbis-dev nlohmann-json3-dev)
fi
# The browser build's checks: the browser itself, and what drives it over
# its DevTools protocol.
if [ "${1:-}" = "--web" ]; then
  packages=(chromium python3 python3-websocket imagemagick)
fi

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  sudo_cmd=""
  if [ "$(id -u)" -ne 0 ]; then sudo_cmd="sudo"; fi
  $sudo_cmd apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo_cmd apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
