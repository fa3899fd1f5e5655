#!/usr/bin/env bash
# Starts what exists of the game after `make play` built it.
set -euo pipefail
cd "$(dirname "$0")/.."
if [ -x build/native/server/pilorin-server ]; then
  exec build/native/server/pilorin-server --web-root build/web-root "$@"
fi
exec build/native/src/app/pilorin-demo "$@"
