// Reads the little-endian records the game writes into its memory each frame. A reader is made
// afresh after every call into the game: the memory may have grown, leaving old views empty.

const decoder = new TextDecoder('utf-8');

export class WireReader {
  constructor(memory, offset, size) {
    this.bytes = new Uint8Array(memory, offset, size);
    this.view = new DataView(memory, offset, size);
    this.at = 0;
  }

  get atEnd() {
    return this.at >= this.bytes.length;
  }

  u8() {
    return this.view.getUint8(this.at++);
  }

  u16() {
    const v = this.view.getUint16(this.at, true);
    this.at += 2;
    return v;
  }

  u32() {
    const v = this.view.getUint32(this.at, true);
    this.at += 4;
    return v;
  }

  i32() {
    const v = this.view.getInt32(this.at, true);
    this.at += 4;
    return v;
  }

  f32() {
    const v = this.view.getFloat32(this.at, true);
    this.at += 4;
    return v;
  }

  str() {
    const length = this.u32();
    const start = this.at;
    const end = start + length;
    if (end > this.bytes.length) throw new RangeError('a string runs past the frame record');
    this.at = end;
    // Short plain-ASCII strings (picture names, labels) are the common case; skip the decoder.
    if (length <= 32) {
      let s = '';
      for (let i = start; i < end; i++) {
        const c = this.bytes[i];
        if (c >= 0x80) return decoder.decode(this.bytes.subarray(start, end));
        s += String.fromCharCode(c);
      }
      return s;
    }
    return decoder.decode(this.bytes.subarray(start, end));
  }

  color() {
    return [this.f32(), this.f32(), this.f32(), this.f32()];
  }
}

// The field groups of a changed node, as the game numbers them.
export const Field = Object.freeze({
  Kinds: 1 << 0,
  Order: 1 << 1,
  Box: 1 << 2,
  Alpha: 1 << 3,
  Image: 1 << 4,
  Text: 1 << 5,
  Button: 1 << 6,
  Input: 1 << 7,
  Video: 1 << 8,
  Loop: 1 << 9,
});

// What a looping animation changes (the game's TweenKind).
export const LoopKind = Object.freeze({ None: 0, Scale: 2, Fade: 3 });

export const Kind = Object.freeze({ Image: 1, Text: 2, Button: 4, Input: 8, Video: 16, PassThrough: 32 });

export const AudioOp = Object.freeze({
  Play: 1,
  OneShot: 2,
  Pause: 3,
  Unpause: 4,
  Stop: 5,
  SetVolume: 6,
  SetMute: 7,
  SetPitch: 8,
  Release: 9,
});

export const FrameFlag = Object.freeze({ KeepAwake: 1, NewsCanWait: 2 });
