#!/usr/bin/env node
// Writes a Brotli (name.br) and a gzip (name.gz) variant beside every text and WebAssembly
// file of a web root, for the server to send to browsers that take them; a variant that would
// not be smaller is not written. The same input always gives the same bytes.
//
//   node tools/precompress.mjs DIR
import fs from 'node:fs';
import path from 'node:path';
import zlib from 'node:zlib';

const COMPRESSIBLE = /\.(wasm|js|mjs|css|html|svg|json|webmanifest)$/;

function* filesUnder(dir) {
  for (const entry of fs.readdirSync(dir, { withFileTypes: true })) {
    const p = path.join(dir, entry.name);
    if (entry.isDirectory()) yield* filesUnder(p);
    else if (entry.isFile() && COMPRESSIBLE.test(entry.name)) yield p;
  }
}

export function variantsOf(data) {
  const br = zlib.brotliCompressSync(data, {
    params: {
      [zlib.constants.BROTLI_PARAM_QUALITY]: zlib.constants.BROTLI_MAX_QUALITY,
      [zlib.constants.BROTLI_PARAM_SIZE_HINT]: data.length,
    },
  });
  const gz = zlib.gzipSync(data, { level: zlib.constants.Z_BEST_COMPRESSION });
  return { br, gz };
}

function main() {
  const dir = process.argv[2];
  if (!dir || !fs.statSync(dir, { throwIfNoEntry: false })?.isDirectory()) {
    process.stderr.write('usage: node tools/precompress.mjs DIR\n');
    process.exit(2);
  }
  let plain = 0;
  let sent = 0;
  for (const file of [...filesUnder(dir)]) {
    const data = fs.readFileSync(file);
    const { br, gz } = variantsOf(data);
    if (br.length < data.length) fs.writeFileSync(`${file}.br`, br);
    if (gz.length < data.length) fs.writeFileSync(`${file}.gz`, gz);
    plain += data.length;
    sent += Math.min(data.length, br.length);
  }
  process.stdout.write(`precompress: ${plain} B of text and wasm, ${sent} B as Brotli\n`);
}

if (process.argv[1] && path.resolve(process.argv[1]) === new URL(import.meta.url).pathname) main();
