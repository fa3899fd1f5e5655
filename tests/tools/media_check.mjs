// Independent readers for the PNG and WAV files, written from the formats, not from our writers.
import zlib from 'node:zlib';

const CRC_TABLE = Array.from({ length: 256 }, (_, n) => {
  let c = n;
  for (let k = 0; k < 8; k++) c = c & 1 ? 0xedb88320 ^ (c >>> 1) : c >>> 1;
  return c >>> 0;
});

export function crc32(buf) {
  let c = ~0;
  for (const b of buf) c = CRC_TABLE[(c ^ b) & 255] ^ (c >>> 8);
  return ~c >>> 0;
}

const SIGNATURE = Buffer.from('89504e470d0a1a0a', 'hex');

// Reads an 8-bit RGBA, non-interlaced PNG; throws on any structural fault.
export function readPng(buf) {
  if (!buf.subarray(0, 8).equals(SIGNATURE)) throw new Error('bad PNG signature');
  let pos = 8;
  const chunks = [];
  while (pos < buf.length) {
    if (pos + 12 > buf.length) throw new Error('truncated chunk');
    const len = buf.readUInt32BE(pos);
    const type = buf.toString('latin1', pos + 4, pos + 8);
    if (pos + 12 + len > buf.length) throw new Error(`chunk ${type} runs past the end`);
    const data = buf.subarray(pos + 8, pos + 8 + len);
    if (crc32(buf.subarray(pos + 4, pos + 8 + len)) !== buf.readUInt32BE(pos + 8 + len)) throw new Error(`bad CRC in ${type}`);
    chunks.push({ type, data });
    pos += 12 + len;
  }
  if (chunks[0]?.type !== 'IHDR' || chunks.at(-1)?.type !== 'IEND') throw new Error('IHDR must come first and IEND last');
  const ihdr = chunks[0].data;
  const w = ihdr.readUInt32BE(0), h = ihdr.readUInt32BE(4);
  if (ihdr[8] !== 8 || ihdr[9] !== 6 || ihdr[12] !== 0) throw new Error('expected 8-bit RGBA, not interlaced');
  const raw = zlib.inflateSync(Buffer.concat(chunks.filter((c) => c.type === 'IDAT').map((c) => c.data)));
  const stride = w * 4;
  if (raw.length !== h * (stride + 1)) throw new Error('image data has the wrong length');
  const px = Buffer.alloc(h * stride);
  for (let y = 0; y < h; y++) {
    const f = raw[y * (stride + 1)];
    if (f > 4) throw new Error(`bad filter type ${f}`);
    for (let x = 0; x < stride; x++) {
      const v = raw[y * (stride + 1) + 1 + x];
      const a = x >= 4 ? px[y * stride + x - 4] : 0;
      const b = y > 0 ? px[(y - 1) * stride + x] : 0;
      const c = x >= 4 && y > 0 ? px[(y - 1) * stride + x - 4] : 0;
      let pred = 0;
      if (f === 1) pred = a;
      else if (f === 2) pred = b;
      else if (f === 3) pred = (a + b) >> 1;
      else if (f === 4) {
        const p = a + b - c, pa = Math.abs(p - a), pb = Math.abs(p - b), pc = Math.abs(p - c);
        pred = pa <= pb && pa <= pc ? a : pb <= pc ? b : c;
      }
      px[y * stride + x] = (v + pred) & 255;
    }
  }
  return { w, h, px, pixel: (x, y) => [...px.subarray((y * w + x) * 4, (y * w + x) * 4 + 4)] };
}

// Reads a 16-bit PCM mono WAV with a plain 44-byte header layout (fmt then data).
export function readWav(buf) {
  const str = (o, n) => buf.toString('latin1', o, o + n);
  if (str(0, 4) !== 'RIFF' || str(8, 4) !== 'WAVE') throw new Error('not a RIFF WAVE file');
  if (buf.readUInt32LE(4) !== buf.length - 8) throw new Error('RIFF size does not match the file');
  if (str(12, 4) !== 'fmt ' || buf.readUInt32LE(16) !== 16) throw new Error('expected a 16-byte fmt chunk');
  const format = buf.readUInt16LE(20), channels = buf.readUInt16LE(22), rate = buf.readUInt32LE(24);
  const byteRate = buf.readUInt32LE(28), align = buf.readUInt16LE(32), bits = buf.readUInt16LE(34);
  if (format !== 1 || channels !== 1 || bits !== 16) throw new Error('expected PCM, mono, 16 bits');
  if (align !== 2 || byteRate !== rate * 2) throw new Error('block align or byte rate inconsistent');
  if (str(36, 4) !== 'data') throw new Error('expected the data chunk after fmt');
  const len = buf.readUInt32LE(40);
  if (len !== buf.length - 44 || len % 2) throw new Error('declared data length does not match the file');
  const samples = new Int16Array(len / 2);
  for (let i = 0; i < samples.length; i++) samples[i] = buf.readInt16LE(44 + i * 2);
  return { rate, samples, seconds: samples.length / rate };
}

export function peakDb(samples) {
  let p = 0;
  for (const v of samples) p = Math.max(p, Math.abs(v));
  return 20 * Math.log10(p / 32768);
}
