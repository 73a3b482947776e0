#!/usr/bin/env bash
# Installs the Debian packages Fitrex needs to build, test and run, when any is missing.
# Usage: tools/install-deps.sh [--gui]   (--gui adds what a headless machine needs to show a window)
# The tests read the SVG and PDF pictures back with librsvg2-bin and poppler-utils, and the CSV
# tables with Python's csv module. The engine's loops are Highway's (libhwy-dev); numpy is the
# yardstick of tools/engine-vs-numpy.py.
set -euo pipefail

packages=(g++ cmake make qt6-base-dev qt6-base-dev-tools qt6-translations-l10n libgl-dev libgtest-dev
          libgmock-dev qt6-svg-dev libjpeg-dev libbenchmark-dev libeigen3-dev libboost-math-dev libhwy-dev fonts-liberation
          fonts-dejavu-core locales clang libclang-rt-14-dev
          poppler-utils librsvg2-bin python3 python3-numpy)
if [[ "${1:-}" == "--gui" ]]; then
  packages+=(xvfb xauth)
fi

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done
[[ ${#missing[@]} -eq 0 ]] && exit 0

echo "Installing missing packages: ${missing[*]}"
if [[ $(id -u) -eq 0 ]]; then
  sudo_cmd=()
elif command -v sudo >/dev/null 2>&1; then
  sudo_cmd=(sudo)
else
  echo "error: these Debian packages are missing and cannot be installed without root: ${missing[*]}" >&2
  echo "Run this script as root, or install them with: apt-get install ${missing[*]}" >&2
  exit 1
fi
export DEBIAN_FRONTEND=noninteractive
"${sudo_cmd[@]}" apt-get update -qq
"${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
