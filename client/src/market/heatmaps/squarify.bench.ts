import { bench, describe } from 'vitest';
import { squarify } from './squarify';

// The sector map's size: about 500 tiles with market caps spread over four orders of magnitude.
const tiles = Array.from({ length: 503 }, (_, k) => ({ id: `S${k}`, value: 1e9 * (1 + ((k * 7919) % 3000)) ** 1.3 }));

describe('squarify', () => {
  bench('500-tile sector map', () => {
    squarify(tiles, 1200, 700);
  });
});
