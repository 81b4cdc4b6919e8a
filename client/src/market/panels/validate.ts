// Strict readers of the three "dashboard" payloads. A payload that is not an object or has no `asOf`
// is refused with a text naming the panel; inside, every field has its type or its default, and a
// section that does not hold together is none, so the panel shows that section's own unavailable text.
import { isRecord, num } from '../dashboard/overview';

type Row = Record<string, unknown>;

const str = (value: unknown, fallback = ''): string => (typeof value === 'string' ? value : fallback);
const optStr = (value: unknown): string | null => (typeof value === 'string' ? value : null);
/** A number that is really a number (the macro and energy payloads). */
const strictNum = (value: unknown): number | null => (typeof value === 'number' && Number.isFinite(value) ? value : null);
const objects = (value: unknown): Row[] => (Array.isArray(value) ? value.filter(isRecord) : []);
const numbers = (value: unknown, read: (v: unknown) => number | null = strictNum): number[] =>
  Array.isArray(value) ? value.map(read).filter((n): n is number => n !== null) : [];

function envelope(body: unknown, panel: string): Row & { asOf: string } {
  if (!isRecord(body)) throw new Error(`${panel}: payload is not an object`);
  if (typeof body.asOf !== 'string') throw new Error(`${panel}: missing asOf`);
  return body as Row & { asOf: string };
}

export interface Quote {
  symbol: string;
  label: string;
  price: number;
  changePct: number;
  spark5d: number[];
  unit: string | null;
}

export interface MacroDashboard {
  asOf: string;
  yieldCurve: { tenors: Array<{ label: string; seriesId: string; yield: number | null }>; spread2s10s: number | null; inverted: boolean } | null;
  fx: Quote[];
  commodities: Quote[];
  vol: { vix: { price: number; changePct: number } | null; move: { price: number; changePct: number } | null };
  crypto: Quote[];
}

const quote = (row: Row, change = 'changePct'): Quote => ({
  symbol: str(row.symbol),
  label: str(row.label, str(row.symbol)),
  price: strictNum(row.price) ?? 0,
  changePct: strictNum(row[change]) ?? 0,
  spark5d: numbers(row.spark5d),
  unit: optStr(row.unit),
});

function volOf(value: unknown) {
  if (!isRecord(value)) return null;
  const price = strictNum(value.price);
  const changePct = strictNum(value.changePct);
  return price === null || changePct === null ? null : { price, changePct };
}

export function validateMacro(body: unknown): MacroDashboard {
  const p = envelope(body, 'Macro');
  const curve = isRecord(p.yieldCurve) ? p.yieldCurve : null;
  const vol = isRecord(p.vol) ? p.vol : {};
  return {
    asOf: p.asOf,
    yieldCurve: curve && {
      tenors: objects(curve.tenors).map((t) => ({ label: str(t.label), seriesId: str(t.seriesId), yield: strictNum(t.yield) })),
      spread2s10s: strictNum(curve.spread2s10s),
      inverted: curve.inverted === true,
    },
    fx: objects(p.fx).map((r) => quote(r)),
    commodities: objects(p.commodities).map((r) => quote(r)),
    vol: { vix: volOf(vol.vix), move: volOf(vol.move) },
    crypto: objects(p.crypto).map((r) => quote(r, 'changePct24h')),
  };
}

export interface WpsrSeries {
  id: string;
  label: string;
  value: number | null;
  unit: string;
  wowDelta: number | null;
  wowDeltaPct: number | null;
  history12w: number[] | null;
}

export interface NatgasRegion {
  id: string;
  label: string;
  stocks: number;
  wowDelta: number | null;
  history52w: number[] | null;
  fiveYearAvg: number | null;
}

export interface EnergyDashboard {
  asOf: string;
  spots: Quote[];
  petroleum: { weekEnded: string; series: WpsrSeries[] } | null;
  natgas: { weekEnded: string; lower48: { stocks: number; wowDelta: number | null; fiveYearAvg: number | null }; regions: NatgasRegion[] } | null;
  vendorFallback: boolean;
}

export const NATGAS_REGIONS = ['east', 'midwest', 'mountain', 'pacific', 'south_central'] as const;

export function validateEnergy(body: unknown): EnergyDashboard {
  const p = envelope(body, 'Energy');
  const petroleum = isRecord(p.petroleum) && typeof p.petroleum.weekEnded === 'string' ? p.petroleum : null;
  const gas = isRecord(p.natgas) ? p.natgas : null;
  const lower48 = gas && isRecord(gas.lower48) ? gas.lower48 : null;
  const natgasOk = gas !== null && typeof gas.weekEnded === 'string' && lower48 !== null && strictNum(lower48.stocks) !== null;
  return {
    asOf: p.asOf,
    spots: objects(p.spots).map((r) => quote(r)),
    petroleum: petroleum && {
      weekEnded: petroleum.weekEnded as string,
      series: objects(petroleum.series).map((s) => ({
        id: str(s.id),
        label: str(s.label, str(s.id)),
        value: strictNum(s.value),
        unit: str(s.unit),
        wowDelta: strictNum(s.wowDelta),
        wowDeltaPct: strictNum(s.wowDeltaPct),
        history12w: Array.isArray(s.history12w) ? numbers(s.history12w) : null,
      })),
    },
    natgas:
      natgasOk && gas && lower48
        ? {
            weekEnded: gas.weekEnded as string,
            lower48: { stocks: strictNum(lower48.stocks) as number, wowDelta: strictNum(lower48.wowDelta), fiveYearAvg: strictNum(lower48.fiveYearAvg) },
            regions: objects(gas.regions)
              .filter((r) => (NATGAS_REGIONS as readonly unknown[]).includes(r.id) && strictNum(r.stocks) !== null)
              .map((r) => ({
                id: r.id as string,
                label: str(r.label, r.id as string),
                stocks: strictNum(r.stocks) as number,
                wowDelta: strictNum(r.wowDelta),
                history52w: Array.isArray(r.history52w) ? numbers(r.history52w) : null,
                fiveYearAvg: strictNum(r.fiveYearAvg),
              })),
          }
        : null,
    vendorFallback: p.vendor_fallback === true,
  };
}

export interface Chain {
  name: string;
  tvl: number;
  change7dPct: number | null;
  tokenSymbol: string | null;
}

export interface Protocol {
  name: string;
  category: string;
  revenue24h: number | null;
  revenue7d: number | null;
  tvl: number | null;
}

export interface Stablecoin {
  symbol: string;
  name: string;
  mintBurn7d: Array<{ date: string; net: number }>;
}

export interface OnChainDashboard {
  asOf: string;
  eth: { gas: { fast: number; standard: number; slow: number; baseFee: number | null }; supply: { total: number; change24h: number | null; isDeflationary: boolean } | null } | null;
  btcDominance: number | null;
  chains: Chain[];
  protocols: Protocol[];
  stablecoins: Stablecoin[];
  whaleTxs: Array<{ hash: string; asset: string; valueUsd: number; ts: number }>;
}

export function validateOnChain(body: unknown): OnChainDashboard {
  const p = envelope(body, 'OnChain');
  const eth = isRecord(p.eth) ? p.eth : null;
  const gas = eth && isRecord(eth.gas) ? eth.gas : null;
  const fast = num(gas?.fast);
  const standard = num(gas?.standard);
  const slow = num(gas?.slow);
  const supply = eth && isRecord(eth.supply) ? eth.supply : null;
  const total = num(supply?.total);
  return {
    asOf: p.asOf,
    eth:
      gas && fast !== null && standard !== null && slow !== null
        ? {
            gas: { fast, standard, slow, baseFee: num(gas.baseFee) },
            supply: supply && total !== null ? { total, change24h: num(supply.change24h), isDeflationary: supply.isDeflationary === true } : null,
          }
        : null,
    btcDominance: num(p.btcDominance),
    chains: objects(p.chains)
      .filter((c) => typeof c.name === 'string' && c.name.trim() !== '' && (num(c.tvl) ?? 0) > 0)
      .map((c) => ({ name: (c.name as string).trim(), tvl: num(c.tvl) as number, change7dPct: num(c.change7dPct), tokenSymbol: optStr(c.tokenSymbol) })),
    protocols: objects(p.protocols)
      .filter((r) => typeof r.name === 'string' && r.name.trim() !== '')
      .map((r) => ({ name: r.name as string, category: str(r.category, 'Other') || 'Other', revenue24h: num(r.revenue24h), revenue7d: num(r.revenue7d), tvl: num(r.tvl) })),
    stablecoins: objects(p.stablecoins)
      .filter((s) => typeof s.symbol === 'string' && s.symbol.trim() !== '')
      .map((s) => ({
        symbol: s.symbol as string,
        name: str(s.name, s.symbol as string),
        mintBurn7d: objects(s.mintBurn7d).flatMap((pt) => {
          const net = num(pt.net);
          return typeof pt.date === 'string' && net !== null ? [{ date: pt.date, net }] : [];
        }),
      })),
    whaleTxs: objects(p.whaleTxs).flatMap((w) => {
      const valueUsd = num(w.valueUsd);
      const ts = num(w.ts);
      return typeof w.hash === 'string' && typeof w.asset === 'string' && valueUsd !== null && ts !== null ? [{ hash: w.hash, asset: w.asset, valueUsd, ts }] : [];
    }),
  };
}
