#!/usr/bin/env bash
# Installs the Debian packages the client, its tests and its benchmarks need.
# Idempotent: does nothing (and needs no network) when every package is present.
set -euo pipefail

PACKAGES=(
  # toolchain
  build-essential cmake ninja-build ccache lld pkg-config git
  # window, input, audio, clipboard; ALSA's own error printer is routed through the engine's messages
  libsdl2-dev libasound2-dev
  # OpenGL 3.3 core through libepoxy; EGL surfaceless on Mesa llvmpipe for headless captures
  libepoxy-dev libegl-dev libegl-mesa0 libgl1-mesa-dri libgles-dev mesa-common-dev
  # text
  libfreetype-dev libharfbuzz-dev fonts-dejavu-core fonts-open-sans fonts-symbola fonts-noto-color-emoji
  # images and sounds
  libstb-dev libwebp-dev libpng-dev
  # the sound generator's Ogg Vorbis encoder
  libvorbis-dev libogg-dev
  # transport, TLS, hashing, encrypted files
  libboost1.81-dev libssl-dev libsodium-dev
  # data
  nlohmann-json3-dev libsimdjson-dev zlib1g-dev libzip-dev libsqlite3-dev
  # tests and benchmarks
  libgtest-dev libgmock-dev googletest libbenchmark-dev
  # the wire codec's fuzz target (clang, libFuzzer)
  clang libclang-rt-14-dev
  # a virtual display for window runs on machines without one (scripts/idle_cpu.sh), and the window
  # road test's clicks, keys and screenshots there
  xvfb xdotool imagemagick
  # certificates for TLS tests
  ca-certificates openssl
)

missing=()
for p in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
echo "Installing: ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -qq
$SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
