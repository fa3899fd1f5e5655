#!/usr/bin/env bash
# Serves the game after `make play` built it: pilorin-server on build/web-root, which prints
# the address to open ("Pilorin at http://127.0.0.1:8080/"). Extra arguments go to the server
# (--port 0 picks a free port).
set -euo pipefail
cd "$(dirname "$0")/.."
server=build/native/server/pilorin-server
root=build/web-root
if [ ! -x "$server" ]; then
  echo "play: $server is not built; run 'make play'" >&2
  exit 1
fi
if [ ! -f "$root/index.html" ] || [ ! -f "$root/pilorin.wasm" ]; then
  echo "play: $root is not assembled; run 'make play'" >&2
  exit 1
fi
echo "play: open the address below in a browser; Ctrl-C stops the server"
exec "$server" --web-root "$root" "$@"
