#!/usr/bin/env bash
# Installs what is missing, builds, and starts Fitrex. Without a display it runs under Xvfb.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
if [[ -z "${DISPLAY:-}" && -z "${WAYLAND_DISPLAY:-}" ]]; then
  "$root/tools/install-deps.sh" --gui
else
  "$root/tools/install-deps.sh"
fi
"$root/tools/build.sh" "$root/build"
if [[ -z "${DISPLAY:-}" && -z "${WAYLAND_DISPLAY:-}" ]]; then
  echo "No display found: starting Fitrex under a virtual X server (xvfb-run)."
  exec xvfb-run -a "$root/build/app/fitrex"
fi
exec "$root/build/app/fitrex"
