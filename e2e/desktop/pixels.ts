// Real screen pixels of the host's window and a tolerant comparison of two of them. The screen is read from the
// X server (`xwd`), not from WebDriver: a WebDriver screenshot is a separate paint of the page by the web
// process, so it looks right even when the window on the screen shows nothing.
import { execFileSync } from 'node:child_process';
import { PNG } from 'pngjs';

export interface Image {
  width: number;
  height: number;
  /** RGBA, 4 bytes a pixel, rows top to bottom */
  data: Uint8Array;
}

export interface Rect {
  x: number;
  y: number;
  width: number;
  height: number;
}

/** Decodes an X window dump of a true-colour screen (ZPixmap, 24 or 32 bits a pixel, as Xvfb gives). */
export function readXwd(dump: Buffer): Image {
  const field = (index: number) => dump.readUInt32BE(index * 4);
  const headerSize = field(0);
  const [format, width, height, byteOrder, bitsPerPixel, bytesPerLine] = [2, 4, 5, 7, 11, 12].map(field);
  const [redMask, greenMask, blueMask] = [14, 15, 16].map(field);
  const colours = field(19);
  if (format !== 2 || (bitsPerPixel !== 24 && bitsPerPixel !== 32)) {
    throw new Error(`unexpected X window dump: format ${format}, ${bitsPerPixel} bits a pixel`);
  }
  const shift = (mask: number) => Math.clz32(1) - Math.clz32(mask & -mask);
  const pixels = headerSize + colours * 12;
  const data = new Uint8Array(width * height * 4);
  for (let y = 0; y < height; y += 1) {
    for (let x = 0; x < width; x += 1) {
      const at = pixels + y * bytesPerLine + x * (bitsPerPixel / 8);
      const pixel = byteOrder === 0 ? dump.readUIntLE(at, bitsPerPixel / 8) : dump.readUIntBE(at, bitsPerPixel / 8);
      const out = (y * width + x) * 4;
      data[out] = (pixel & redMask) >>> shift(redMask);
      data[out + 1] = (pixel & greenMask) >>> shift(greenMask);
      data[out + 2] = (pixel & blueMask) >>> shift(blueMask);
      data[out + 3] = 255;
    }
  }
  return { width, height, data };
}

export function crop(image: Image, rect: Rect): Image {
  const data = new Uint8Array(rect.width * rect.height * 4);
  for (let y = 0; y < rect.height; y += 1) {
    const from = ((rect.y + y) * image.width + rect.x) * 4;
    data.set(image.data.subarray(from, from + rect.width * 4), y * rect.width * 4);
  }
  return { width: rect.width, height: rect.height, data };
}

/** What the X server shows in `rect` of the screen on $DISPLAY. */
export function grabScreen(rect: Rect): Image {
  const screen = readXwd(execFileSync('xwd', ['-root', '-silent'], { maxBuffer: 64 * 1024 * 1024 }));
  return crop(screen, rect);
}

export function toPng(image: Image): Buffer {
  const png = new PNG({ width: image.width, height: image.height });
  png.data = Buffer.from(image.data);
  return PNG.sync.write(png);
}

/** The share of pixels where some colour channel differs by more than the tolerance. */
export function differingShare(a: Image, b: Image, channelTolerance = 32): number {
  if (a.width !== b.width || a.height !== b.height) {
    throw new Error(`the images differ in size: ${a.width} x ${a.height} and ${b.width} x ${b.height}`);
  }
  let differing = 0;
  for (let i = 0; i < a.data.length; i += 4) {
    if (
      Math.abs(a.data[i] - b.data[i]) > channelTolerance ||
      Math.abs(a.data[i + 1] - b.data[i + 1]) > channelTolerance ||
      Math.abs(a.data[i + 2] - b.data[i + 2]) > channelTolerance
    ) {
      differing += 1;
    }
  }
  return differing / (a.width * a.height);
}

/** The share of the image taken by its most common colour: a window never painted is (almost) one colour. */
export function dominantColourShare(image: Image): number {
  const counts = new Map<number, number>();
  for (let i = 0; i < image.data.length; i += 4) {
    const key = (image.data[i] << 16) | (image.data[i + 1] << 8) | image.data[i + 2];
    counts.set(key, (counts.get(key) ?? 0) + 1);
  }
  return Math.max(...counts.values()) / (image.width * image.height);
}
