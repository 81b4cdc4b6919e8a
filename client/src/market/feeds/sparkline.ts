// The geometry of the tide sparkline: values evenly spaced across the width, centred on a zero line
// and scaled by the largest swing, so inflows rise above the middle and outflows fall below it.
export interface SparkGeometry {
  line: string;
  area: string;
  zeroY: number;
}

export function tideSparkline(values: number[], width: number, height: number): SparkGeometry | null {
  const finite = values.filter((v) => Number.isFinite(v));
  if (finite.length < 2) return null;
  const scale = Math.max(1, ...finite.map((v) => Math.abs(v)));
  const zeroY = height / 2;
  const step = width / (finite.length - 1);
  const points = finite.map((v, i) => `${(i * step).toFixed(2)},${(zeroY - (v / scale) * zeroY).toFixed(2)}`);
  const line = `M${points.join(' L')}`;
  return { line, area: `${line} L${width.toFixed(2)},${zeroY.toFixed(2)} L0.00,${zeroY.toFixed(2)} Z`, zeroY };
}
