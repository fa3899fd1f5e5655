#!/usr/bin/env bash
# Installs what the build and the tests need on a Debian 12 machine, and nothing when it is all there.
# As root it uses apt directly; otherwise it names the missing packages and stops.
set -euo pipefail
cd "$(dirname "$0")/.."

# The servers among them (redis-server, prometheus, nginx, caddy) are for the tests, which start
# their own on free ports: installing them must not leave daemons running on the machine.
packages=(cmake make g++ pkg-config libboost1.81-dev libsqlite3-dev libgtest-dev libgmock-dev
          libbenchmark-dev emscripten esbuild nodejs chromium opus-tools clang-14 libfuzzer-14-dev
          libhiredis-dev redis-server prometheus nginx caddy openssl systemd)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
# Some machines carry a node build that brings its own npm; Debian's npm would conflict with it.
command -v npm >/dev/null 2>&1 || missing+=(npm)

if [ ${#missing[@]} -gt 0 ]; then
  if [ "$(id -u)" -eq 0 ]; then
    echo "deps: installing ${missing[*]}"
    export DEBIAN_FRONTEND=noninteractive
    apt-get update -qq
    # Debian's packages start their services unless policy-rc.d forbids it (101: not allowed);
    # one of ours is put in place for the install only, an existing one is left alone.
    policy=/usr/sbin/policy-rc.d
    if [ ! -e "$policy" ]; then
      printf '#!/bin/sh\nexit 101\n' > "$policy"
      chmod 755 "$policy"
      trap 'rm -f "$policy"' EXIT
    fi
    apt-get install -y -qq --no-install-recommends "${missing[@]}"
  else
    echo "deps: missing Debian packages: ${missing[*]}" >&2
    echo "deps: install them with: sudo apt-get install ${missing[*]}" >&2
    exit 1
  fi
fi

# npm packages are pinned by package-lock.json; install them only when the lock changed.
if [ -f package-lock.json ]; then
  if [ ! -f node_modules/.lock-stamp ] || ! cmp -s package-lock.json node_modules/.lock-stamp; then
    echo "deps: npm ci"
    npm ci --no-audit --no-fund --loglevel=error
    cp package-lock.json node_modules/.lock-stamp
  fi
fi
