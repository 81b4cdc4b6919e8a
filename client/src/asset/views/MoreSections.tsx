// The remaining class sections: crypto market card and recent trades, related commodities and
// seasonality, and a stock's margins and quarterly financials.
import { useState } from 'react';
import { pick, say, useLanguage } from '../../core';
import { classifySymbol, type AssetDescriptor } from '../../market';
import { formatFixed, formatLarge, formatPrice, formatSignedPercent, MISSING } from '../../ui';
import { useLayoutStore } from '../../workspace';
import { marginRising, marginRows } from '../model/margins';
import { list, num, rec, text, type Rec } from '../model/records';
import { ASSET_TEXT, MORE_TEXT as M } from '../texts';
import { Section, Stat } from './parts';

const T = ASSET_TEXT.sections;

/** Fear-and-greed label by value when the record has none. */
export function fearGreedLabel(value: number): string {
  if (value <= 25) return 'Extreme Fear';
  if (value <= 45) return 'Fear';
  if (value <= 55) return 'Neutral';
  if (value <= 75) return 'Greed';
  return 'Extreme Greed';
}

export function CryptoMarketCard({ asset, summary }: { asset: AssetDescriptor; summary: unknown }) {
  const language = useLanguage();
  const s = rec(summary);
  const index = num(s?.fearGreedIndex);
  if (!s || [s.totalMarketCap, s.btcDominance, s.totalVolume24h, s.fearGreedIndex].every((v) => num(v) === undefined)) return null;
  const label = text(s.fearGreedLabel) ?? (index !== undefined ? fearGreedLabel(index) : '');
  return (
    <Section title={pick(M.cryptoMarket, language)} asset={asset} testId="asset-crypto-market">
      <div className="ast-grid">
        {num(s.activeCryptocurrencies) !== undefined && <Stat label="" value={`${num(s.activeCryptocurrencies)}${pick(M.assets, language)}`} />}
        <Stat label="MCap" value={`${formatLarge(num(s.totalMarketCap), { prefix: '$' })} ${formatSignedPercent(num(s.marketCapChange24h))}`} />
        <Stat label="BTC" value={`${formatFixed(num(s.btcDominance), 1)}%`} />
        <Stat label="ETH" value={`${formatFixed(num(s.ethDominance), 1)}%`} />
        <Stat label="24h Vol" value={formatLarge(num(s.totalVolume24h), { prefix: '$' })} />
        <Stat label="F&G" value={`${index ?? MISSING} ${label}`} tone={index === undefined ? undefined : index <= 45 ? 'down' : index > 55 ? 'up' : undefined} />
      </div>
    </Section>
  );
}

const clock = (value: unknown) => {
  const ms = num(value);
  if (ms === undefined) return MISSING;
  const d = new Date(ms);
  return [d.getHours(), d.getMinutes(), d.getSeconds()].map((n) => String(n).padStart(2, '0')).join(':');
};

export function RecentTrades({ asset, trades }: { asset: AssetDescriptor; trades: unknown }) {
  const language = useLanguage();
  const rows = list(trades).slice(0, 15);
  if (rows.length === 0) return null;
  return (
    <Section title={pick(T.recentTrades, language)} subtitle="Binance" asset={asset} kind="order-flow" testId="asset-recent-trades">
      <table className="ast-table">
        <thead>
          <tr>
            <th>{pick(T.time, language)}</th>
            <th>{pick(T.price, language)}</th>
            <th>{pick(M.amount, language)}</th>
            <th>{pick(T.side, language)}</th>
          </tr>
        </thead>
        <tbody>
          {rows.map((t, i) => {
            const qty = num(t.qty) ?? 0;
            const buy = t.isBuyerMaker !== true;
            return (
              <tr key={String(t.id ?? i)}>
                <td>{clock(t.time)}</td>
                <td>{formatPrice(num(t.price), asset.type)}</td>
                <td>{qty < 1 ? formatFixed(qty, 4) : formatLarge(qty)}</td>
                <td className={buy ? 'ast-up' : 'ast-down'}>{pick(buy ? T.buy : T.sell, language)}</td>
              </tr>
            );
          })}
        </tbody>
      </table>
    </Section>
  );
}

export function RelatedCommodities({ asset, related }: { asset: AssetDescriptor; related: unknown }) {
  const language = useLanguage();
  const r = rec(related);
  const rows = list(r?.related).filter((x) => text(x.symbol));
  if (rows.length === 0) return null;
  return (
    <Section title={pick(M.related, language)} subtitle={text(r?.category)} asset={asset} kind="market-context" testId="asset-related">
      <table className="ast-table">
        <thead>
          <tr>
            <th>{pick(M.symbol, language)}</th>
            <th>{pick(M.name, language)}</th>
            <th>{pick(T.price, language)}</th>
            <th>{pick(T.change, language)}</th>
            <th>{pick(M.changePct, language)}</th>
          </tr>
        </thead>
        <tbody>
          {rows.map((x) => {
            const symbol = (text(x.symbol) as string).toUpperCase();
            const change = num(x.change) ?? 0;
            const tone = change > 0 ? 'ast-up' : change < 0 ? 'ast-down' : 'ast-muted';
            return (
              <tr
                key={symbol}
                className="ast-clickable"
                onClick={() => useLayoutStore.getState().openAssetTab({ symbol, name: text(x.name) ?? symbol, type: classifySymbol(symbol) })}
              >
                <td>{symbol}</td>
                <td>{text(x.name)}</td>
                <td>${formatFixed(num(x.price), 2)}</td>
                <td className={tone}>{`${change >= 0 ? '+' : ''}${formatFixed(change, 2)}`}</td>
                <td className={tone}>{formatSignedPercent(num(x.changePercent) ?? 0)}</td>
              </tr>
            );
          })}
        </tbody>
      </table>
    </Section>
  );
}

export function Seasonality({ asset, seasonality }: { asset: AssetDescriptor; seasonality: unknown }) {
  const language = useLanguage();
  const s = rec(seasonality);
  const months = list(s?.monthlyReturns);
  if (months.length === 0) return null;
  const years = num(s?.years) ?? 5;
  const largest = Math.max(0.01, ...months.map((m) => Math.abs(num(m.avgReturn) ?? 0)));
  return (
    <Section title={pick(M.seasonality, language)} subtitle={say(M.yearsAvg, { years }, language)} asset={asset} kind="supply-demand" testId="asset-seasonality">
      <table className="ast-table">
        <tbody>
          {months.map((m, i) => {
            const avg = num(m.avgReturn) ?? 0;
            const up = num(m.positiveCount) ?? 0;
            const down = num(m.negativeCount) ?? 0;
            const width = (Math.abs(avg) / largest) * 50;
            return (
              <tr key={i}>
                <td>{(text(m.monthName) ?? '').slice(0, 3)}</td>
                <td className="ast-season">
                  <span className={`ast-season__bar ${avg < 0 ? 'ast-season__bar--down' : 'ast-season__bar--up'}`} style={{ width: `${width}%`, [avg < 0 ? 'right' : 'left']: '50%' }} />
                </td>
                <td className={avg >= 0 ? 'ast-up' : 'ast-down'}>{formatSignedPercent(avg)}</td>
                <td>{formatSignedPercent(num(m.medianReturn))}</td>
                <td>{up + down > 0 ? `${Math.round((up / (up + down)) * 100)}% W` : MISSING}</td>
              </tr>
            );
          })}
        </tbody>
      </table>
      <div className="ast-small ast-muted">{say(M.basedOn, { years }, language)}</div>
    </Section>
  );
}

export function MarginAnalysis({ asset, financials }: { asset: AssetDescriptor; financials: Rec[] }) {
  const language = useLanguage();
  const { rows, scale } = marginRows(financials);
  if (rows.length === 0) return null;
  return (
    <Section title={pick(M.margins, language)} asset={asset} kind="fundamentals" testId="asset-margins">
      {rows.map((row) => (
        <div key={row.label} className="ast-line">
          <span className="ast-row__label">{row.label}</span>
          <span>{row.latest === null ? MISSING : `${formatFixed(row.latest, 1)}%`}</span>
          <span className="ast-bars">
            {row.values.map((v, i) => (
              <span
                key={i}
                className={`ast-bars__bar ${marginRising(row.values, i) ? 'ast-bars__bar--up' : 'ast-bars__bar--down'}`}
                style={{ height: `${Math.max(4, scale > 0 ? (Math.abs(v ?? 0) / scale) * 100 : 0)}%` }}
              />
            ))}
          </span>
        </div>
      ))}
    </Section>
  );
}

type Tab = 'income' | 'balance' | 'cashFlow';
type Line = [string, (p: Rec) => number | undefined, 'eps' | 'large' | 'percent'];

const LINES: Record<Tab, Line[]> = {
  income: [
    ['Revenue', (p) => num(p.revenue), 'large'],
    ['Gross Profit', (p) => num(p.grossProfit), 'large'],
    ['Op. Income', (p) => num(p.operatingIncome), 'large'],
    ['EBITDA', (p) => num(p.ebitda), 'large'],
    ['Net Income', (p) => num(p.netIncome), 'large'],
    ['EPS', (p) => num(p.basicEps), 'eps'],
  ],
  balance: [
    ['Total Assets', (p) => num(p.totalAssets), 'large'],
    ['Total Liabilities', (p) => num(p.totalLiabilities), 'large'],
    ['Equity', (p) => num(p.totalEquity), 'large'],
    ['LT Debt', (p) => num(p.longTermDebt), 'large'],
    ['Cash', (p) => num(p.cashAndEquivalents), 'large'],
  ],
  cashFlow: [
    ['Operating CF', (p) => num(p.operatingCashFlow), 'large'],
    ['Free CF', (p) => num(p.freeCashFlow), 'large'],
    [
      'CapEx',
      (p) => {
        const operating = num(p.operatingCashFlow);
        const free = num(p.freeCashFlow);
        return operating !== undefined && free !== undefined ? operating - free : undefined;
      },
      'large',
    ],
    [
      'FCF Margin',
      (p) => {
        const free = num(p.freeCashFlow);
        const revenue = num(p.revenue);
        return free !== undefined && revenue ? (free / revenue) * 100 : undefined;
      },
      'percent',
    ],
  ],
};

export function QuarterlyFinancials({ asset, financials }: { asset: AssetDescriptor; financials: Rec[] }) {
  const language = useLanguage();
  const [tab, setTab] = useState<Tab>('income');
  const periods = financials.slice(0, 4);
  if (periods.length === 0) return null;
  const show = (value: number | undefined, form: Line[2]) =>
    value === undefined ? MISSING : form === 'eps' ? formatFixed(value, 2) : form === 'percent' ? `${formatFixed(value, 1)}%` : formatLarge(value);
  return (
    <Section title={pick(M.quarterly, language)} subtitle={pick(M.quarterlySub, language)} asset={asset} kind="fundamentals" testId="asset-quarterly">
      <div className="ast-line" role="tablist">
        {(['income', 'balance', 'cashFlow'] as const).map((t) => (
          <button key={t} type="button" role="tab" aria-selected={tab === t} className={`ast-btn${tab === t ? ' ast-btn--on' : ''}`} onClick={() => setTab(t)}>
            {pick(M[t], language)}
          </button>
        ))}
      </div>
      <table className="ast-table">
        <thead>
          <tr>
            <th />
            {periods.map((p, i) => (
              <th key={i}>{text(p.period) ?? MISSING}</th>
            ))}
          </tr>
        </thead>
        <tbody>
          {LINES[tab]
            .filter(([, read]) => periods.some((p) => read(p) !== undefined))
            .map(([label, read, form]) => (
              <tr key={label}>
                <td>{label}</td>
                {periods.map((p, i) => (
                  <td key={i}>{show(read(p), form)}</td>
                ))}
              </tr>
            ))}
        </tbody>
      </table>
    </Section>
  );
}
