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
if [ ! -f "$root/index.html" ] || [ ! -f "$root/sw.js" ]; then
  echo "play: $root is not assembled; run 'make play'" >&2
  exit 1
fi
echo "play: open the address below in a browser; the server stays in the foreground, Ctrl-C stops it"
# Bound to every address, the game is open to phones on the same network: name the ones to type.
args=("$@")
for ((i = 0; i + 1 < ${#args[@]}; i++)); do
  if [ "${args[i]}" = "--host" ] && [ "${args[i + 1]}" = "0.0.0.0" ]; then
    port=8080
    for ((j = 0; j + 1 < ${#args[@]}; j++)); do [ "${args[j]}" = "--port" ] && port="${args[j + 1]}"; done
    for ip in $(hostname -I 2>/dev/null); do
      case "$ip" in *:*) ;; *) echo "play: from a phone on this network: http://$ip:$port/" ;; esac
    done
  fi
done
exec "$server" --web-root "$root" "$@"
