// The allocation ring: slices clockwise from the top, each share × 3.6 degrees, the rest of the
// circle in the empty colour.
import { DONUT_REST_COLOUR, type DonutSlice } from '../model/headline';

export function donutGradient(slices: readonly DonutSlice[]): string {
  let at = 0;
  const stops = slices.map((slice) => {
    const from = at;
    at = Math.min(360, at + slice.share * 3.6);
    return `${slice.colour} ${from}deg ${at}deg`;
  });
  if (at < 360) stops.push(`${DONUT_REST_COLOUR} ${at}deg 360deg`);
  return `conic-gradient(${stops.join(', ')})`;
}

export function Donut({ slices, size }: { slices: readonly DonutSlice[]; size: number }) {
  return (
    <div className="pf-donut" style={{ width: size, height: size, background: donutGradient(slices) }} aria-hidden>
      <div className="pf-donut__hole" />
    </div>
  );
}
