#!/usr/bin/env bash
# Assembles the folder the server serves: the WebAssembly build, the page and its scripts, and
# the generated art, sound and icons.
#   scripts/web_root.sh [OUT]   (default build/web-root; WEB_BUILD names the web build folder)
set -euo pipefail
cd "$(dirname "$0")/.."
out="${1:-build/web-root}"
build="${WEB_BUILD:-build/web}"
app="$build/src/app/web"

for f in "$app/pilorin.js" "$app/pilorin.wasm"; do
  if [ ! -f "$f" ]; then
    echo "web_root: $f is missing; run 'make web' first" >&2
    exit 1
  fi
done

# Build into a fresh folder beside the old one and swap, so a running server never serves a
# half-written root.
tmp="$(mktemp -d "$(dirname "$out")/.web-root.XXXXXX")"
trap 'rm -rf "$tmp"' EXIT
cp web/*.html web/*.mjs web/*.css web/*.webmanifest "$tmp"/
cp "$app/pilorin.js" "$app/pilorin.wasm" "$tmp"/
# The scripts and the style as shipped: no comments or spaces and short local names (esbuild
# keeps the syntax, the exports and every import's address), a third fewer bytes on the way to
# the first frame. The files in web/ stay as written.
for f in "$tmp"/*.mjs "$tmp/pilorin.js" "$tmp"/*.css; do
  esbuild "$f" --minify --log-level=warning --outfile="$f" --allow-overwrite
done
node tools/gen_assets.mjs --out "$tmp" >/dev/null
rm -f "$tmp/manifest-assets.json"
# Each clip also as Ogg Opus, which current phone browsers decode: a tenth of the WAV's bytes,
# and its exact start and end keep the music loop seamless. The WAVs stay for browsers without.
for wav in "$tmp"/sound/*.wav; do
  rate=32
  [ "$(basename "$wav")" = music.wav ] && rate=24
  opusenc --quiet --serial 1 --bitrate "$rate" "$wav" "${wav%.wav}.opus"
done
# The pictures that say themselves how they fill a box (preserveAspectRatio on the root
# element): the page stretches every other picture the game does not ask to keep its shape.
node --input-type=module - "$tmp/art" <<'JS'
import { readdirSync, readFileSync, writeFileSync } from 'node:fs';
const dir = process.argv[2];
const own = readdirSync(dir)
  .filter((f) => f.endsWith('.svg'))
  .filter((f) => /<svg\b[^>]*\bpreserveAspectRatio=/.test(readFileSync(`${dir}/${f}`, 'utf8')))
  .map((f) => f.slice(0, -4))
  .sort();
writeFileSync(`${dir}/fit.json`, `${JSON.stringify({ ownAspect: own })}\n`);
JS
# Content-hashed names, the map of them in the page, and the service worker, whose pictures go
# in one bundle; then Brotli and gzip variants of the text and the WebAssembly, sent by content
# negotiation.
node tools/web_release.mjs "$tmp" >/dev/null
node tools/precache_bundle.mjs "$tmp" >/dev/null
node tools/precompress.mjs "$tmp" >/dev/null
chmod -R a+rX "$tmp"
rm -rf "$out"
mv "$tmp" "$out"
trap - EXIT
echo "web_root: $out"
