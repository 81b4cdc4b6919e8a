// Sections of one asset class: crypto order book and market data, the forex pair with its sessions
// and converter, commodity statistics, the market bar, and the news list.
import { useState } from 'react';
import { pick, useLanguage } from '../../core';
import type { AssetDescriptor } from '../../market';
import { formatAge, formatFixed, formatLarge, formatPrice, formatSignedPercent, MISSING, openOutsideLink, safeOutsideUrl } from '../../ui';
import { list, num, rec, text } from '../model/records';
import { rangePercent } from '../model/technical';
import { ASSET_TEXT } from '../texts';
import { Section, Stat } from './parts';

const T = ASSET_TEXT.sections;

export function OrderBook({ asset, book }: { asset: AssetDescriptor; book: unknown }) {
  const language = useLanguage();
  const b = rec(book);
  const side = (key: string) =>
    list(b?.[key])
      .slice(0, 12)
      .map((l) => ({ price: num(l.price) ?? 0, size: num(l.quantity) ?? num(l.size) ?? 0 }));
  const bids = side('bids');
  const asks = side('asks');
  const cumulative = (rows: typeof bids) => rows.reduce<number[]>((acc, r) => [...acc, (acc[acc.length - 1] ?? 0) + r.size], []);
  const bidCum = cumulative(bids);
  const askCum = cumulative(asks);
  const total = Math.max(bidCum[bidCum.length - 1] ?? 0, askCum[askCum.length - 1] ?? 0) || 1;
  const size = (v: number) => formatFixed(v, v < 1 ? 4 : 2);
  const column = (rows: typeof bids, cum: number[], tone: 'up' | 'down') => (
    <table className="ast-table">
      <thead>
        <tr>
          <th>{pick(T.price, language)}</th>
          <th>{pick(T.size, language)}</th>
        </tr>
      </thead>
      <tbody>
        {rows.map((r, i) => (
          <tr key={i} className="ast-depth" style={{ ['--depth' as string]: `${(cum[i] / total) * 100}%` }} data-tone={tone}>
            <td className={`ast-${tone}`}>{formatPrice(r.price, asset.type)}</td>
            <td>{size(r.size)}</td>
          </tr>
        ))}
      </tbody>
    </table>
  );
  return (
    <Section title={pick(T.orderBook, language)} subtitle="Binance L2" asset={asset} kind="order-flow" testId="asset-order-book">
      {num(b?.spread) !== undefined && (
        <div className="ast-line">
          {pick(T.spread, language)} {formatPrice(num(b?.spread), asset.type)} ({formatFixed(num(b?.spreadPercent), 3)}%)
        </div>
      )}
      <div className="ast-two">
        {column(bids, bidCum, 'up')}
        {column(asks, askCum, 'down')}
      </div>
    </Section>
  );
}

export function CryptoMarketData({ asset, data }: { asset: AssetDescriptor; data: unknown }) {
  const language = useLanguage();
  const d = rec(data);
  if (!d) return null;
  const usd = (v: unknown) => formatLarge(num(v), { prefix: '$' });
  return (
    <Section title={pick(T.marketData, language)} subtitle="CoinGecko" asset={asset} kind="crypto-market" testId="asset-crypto-data">
      <div className="ast-line">
        <span>24h {formatSignedPercent(num(d.priceChange24h))}</span> <span>7d {formatSignedPercent(num(d.priceChangePercent7d))}</span>{' '}
        <span>30d {formatSignedPercent(num(d.priceChangePercent30d))}</span>
      </div>
      <div className="ast-grid">
        <Stat label={pick(T.rank, language)} value={num(d.marketCapRank) !== undefined ? `#${num(d.marketCapRank)}` : MISSING} />
        <Stat label={pick(T.marketCap, language)} value={usd(d.marketCap)} />
        <Stat label="FDV" value={usd(d.fullyDilutedValuation)} />
        <Stat label={pick(T.volume24h, language)} value={usd(d.totalVolume24h)} />
        <Stat label={pick(T.circulating, language)} value={formatLarge(num(d.circulatingSupply))} />
        <Stat label="Total Supply" value={formatLarge(num(d.totalSupply))} />
        <Stat label="Max Supply" value={formatLarge(num(d.maxSupply))} />
      </div>
      {(['ath', 'atl'] as const).map((key) => {
        const extreme = rec(d[key]);
        const price = num(extreme?.price);
        if (!extreme || price === undefined) return null;
        const distance = num(extreme.changePercent);
        const date = Date.parse(text(extreme.date) ?? '');
        return (
          <div key={key} className="ast-line">
            <span>{key.toUpperCase()}</span> <span>${formatFixed(price, 2)}</span>
            {distance !== undefined && (
              <span className={key === 'ath' ? 'ast-down' : distance >= 0 ? 'ast-up' : 'ast-down'}>
                {key === 'ath' ? `${formatFixed(distance, 1)}%` : `${distance >= 0 ? '+' : ''}${formatFixed(distance, 1)}%`}
              </span>
            )}
            {Number.isFinite(date) && <span className="ast-muted">{new Date(date).toLocaleDateString('en-US', { month: 'short', day: 'numeric', year: 'numeric' })}</span>}
          </div>
        );
      })}
    </Section>
  );
}

const MAJORS = ['USD', 'EUR', 'JPY', 'GBP', 'CHF', 'CAD', 'AUD', 'NZD'];

const currencyNames = new Intl.DisplayNames(['en'], { type: 'currency' });
const currencyName = (code: string) => {
  try {
    return currencyNames.of(code) ?? code;
  } catch {
    return code;
  }
};

export function forexPair(symbol: string): { base: string; quote: string; kind: 'major' | 'minor' | 'exotic' } {
  const letters = symbol.replace(/[/\-_]/g, '').replace(/=X$/i, '').toUpperCase();
  const base = letters.slice(0, 3);
  const quote = letters.slice(3, 6);
  const bothMajor = MAJORS.includes(base) && MAJORS.includes(quote);
  const withUsd = base === 'USD' || quote === 'USD';
  return { base, quote, kind: bothMajor && withUsd ? 'major' : bothMajor && !withUsd ? 'minor' : 'exotic' };
}

const SESSIONS: Array<[string, number, number]> = [
  ['Tokyo', 0, 9],
  ['London', 7, 16],
  ['New York', 12, 21],
];

export function ForexSections({ asset, price, status, now }: { asset: AssetDescriptor; price: number; status: unknown; now: number }) {
  const language = useLanguage();
  const { base, quote, kind } = forexPair(asset.symbol);
  const [amount, setAmount] = useState('1000');
  const [swapped, setSwapped] = useState(false);
  const hour = new Date(now).getUTCHours();
  const statusText = text(rec(status)?.market) ?? text(rec(status)?.status) ?? '';
  const value = Number(amount.replace(/,/g, '')) || 0;
  const converted = price > 0 ? (swapped ? value / price : value * price) : 0;
  return (
    <>
      <Section title={`${base}/${quote}`} asset={asset} kind="forex-macro" testId="asset-forex-pair">
        <div className="ast-line">
          {currencyName(base)} → {currencyName(quote)} <span className="ast-tag">{pick(T[kind], language)}</span>
        </div>
      </Section>
      <Section title={pick(T.sessions, language)} asset={asset} badge={statusText ? <span className={`ast-badge ${/open|extended/i.test(statusText) ? 'ast-up' : 'ast-down'}`}>{statusText}</span> : undefined}>
        {SESSIONS.map(([name, from, to]) => (
          <div key={name} className={`ast-line${hour >= from && hour < to ? ' ast-lit' : ''}`}>
            {name} {String(from).padStart(2, '0')}:00–{to}:00 UTC
          </div>
        ))}
      </Section>
      {price > 0 && (
        <Section title={pick(T.conversion, language)} asset={asset}>
          <div className="ast-line">
            <input className="ast-input" inputMode="decimal" value={amount} onChange={(e) => setAmount(e.target.value.replace(/[^\d.,]/g, ''))} />{' '}
            <button type="button" className="ast-btn" title={pick(T.swap, language)} onClick={() => setSwapped((s) => !s)}>
              ⇄
            </button>{' '}
            <strong>{formatFixed(converted, converted < 1 ? 4 : 2)}</strong> {swapped ? base : quote}
          </div>
          <div className="ast-small ast-muted">
            1 {base} = {formatFixed(price, 4)} {quote}
          </div>
        </Section>
      )}
    </>
  );
}

/** A drawdown (a positive percent) as a loss: "0.00%" for none, else "-" and 2 decimals. */
export const drawdownText = (value: number | undefined): string =>
  value === undefined ? MISSING : value === 0 ? '0.00%' : `-${formatFixed(Math.abs(value), 2)}%`;

export function CommodityStats({ asset, stats }: { asset: AssetDescriptor; stats: unknown }) {
  const language = useLanguage();
  const s = rec(stats);
  if (!s) return null;
  const high = num(s.week52High) ?? 0;
  const low = num(s.week52Low) ?? 0;
  const current = high * (1 - (num(s.currentDrawdown) ?? 0) / 100);
  const place = high === low ? 50 : rangePercent(current, low, high);
  const returns: Array<[string, unknown]> = [
    ['1M', s.return1M],
    ['3M', s.return3M],
    ['6M', s.return6M],
    ['YTD', s.ytdReturn],
    ['1Y', s.return1Y],
    ['3Y', s.return3Y],
    ['5Y', s.return5Y],
  ];
  return (
    <Section title={pick(T.commodityStats, language)} subtitle={text(s.category)} asset={asset} kind="performance" testId="asset-commodity-stats">
      <div className="ast-line" data-testid="commodity-range">
        52W {formatFixed(low, 2)} <span className="ast-52w__bar"><span className="ast-52w__dot" style={{ left: `${place}%` }} /></span> {formatFixed(high, 2)} ({formatFixed(place, 0)}%)
      </div>
      <h4>{pick(T.returns, language)}</h4>
      <div className="ast-grid">
        {returns.map(([label, v]) => (
          <Stat key={label} label={label} value={formatSignedPercent(num(v))} tone={(num(v) ?? 0) > 0 ? 'up' : (num(v) ?? 0) < 0 ? 'down' : undefined} />
        ))}
      </div>
      <h4>{pick(T.volatilityVolume, language)}</h4>
      <div className="ast-grid">
        {([['Vol (30d)', s.volatility30d], ['Vol (90d)', s.volatility90d], ['Vol (1Y)', s.volatility1Y]] as const).map(([label, v]) => (
          <Stat key={label} label={label} value={num(v) === undefined ? MISSING : `${formatFixed(num(v), 1)}%`} tone="warn" />
        ))}
        <Stat label="Avg Vol (20d)" value={formatLarge(num(s.avgVolume20d))} />
      </div>
      <h4>{pick(T.drawdown, language)}</h4>
      <div className="ast-grid">
        {([['Max DD (1Y)', s.maxDrawdown1Y], ['Current DD', s.currentDrawdown]] as const).map(([label, v]) => (
          <Stat key={label} label={label} value={drawdownText(num(v))} tone={num(v) ? 'down' : undefined} />
        ))}
      </div>
    </Section>
  );
}

export function MarketBar({ asset, stockStatus, cryptoSummary }: { asset: AssetDescriptor; stockStatus: unknown; cryptoSummary: unknown }) {
  if (asset.type === 'STOCK') {
    const status = text(rec(stockStatus)?.status) ?? text(rec(stockStatus)?.market);
    if (!status) return null;
    const tone = status === 'open' ? 'up' : status === 'extended-hours' ? 'warn' : 'down';
    const label = status.replace('-', ' ');
    return (
      <div className="ast-marketbar" data-testid="asset-market-bar">
        <span className={`ast-dot ast-${tone}`}>●</span> {label.charAt(0).toUpperCase() + label.slice(1)}
      </div>
    );
  }
  if (asset.type === 'CRYPTO') {
    const s = rec(cryptoSummary);
    if (!s) return null;
    const label = text(s.fearGreedLabel) ?? '';
    const tone = /greed/i.test(label) ? 'up' : /fear/i.test(label) ? 'down' : 'warn';
    return (
      <div className="ast-marketbar" data-testid="asset-market-bar">
        Mkt Cap {formatLarge(num(s.totalMarketCap), { prefix: '$' })} · BTC Dom {formatFixed(num(s.btcDominance), 1)}% ·{' '}
        <span className={`ast-${tone}`}>
          Fear &amp; Greed {num(s.fearGreedIndex) ?? MISSING} {label}
        </span>
      </div>
    );
  }
  return null;
}

export function NewsList({ news, now }: { news: unknown[]; now: number }) {
  const language = useLanguage();
  const items = list(news);
  if (items.length === 0) return null;
  return (
    <section className="ast-section" data-testid="asset-news">
      <header className="ast-section__head">
        <h3>{pick(T.news, language)}</h3>
      </header>
      {items.map((item, i) => {
        const sentiment = text(list(item.insights)[0]?.sentiment) ?? 'neutral';
        const url = safeOutsideUrl(item.url);
        const created = Date.parse(text(item.created_at) ?? '');
        return (
          <div key={text(item.id) ?? i} className="ast-news">
            <span className={`ast-tag ast-${sentiment === 'positive' ? 'up' : sentiment === 'negative' ? 'down' : 'muted'}`}>{sentiment}</span>{' '}
            {url ? (
              <button type="button" className="ast-link ast-news__headline" onClick={() => void openOutsideLink(url)}>
                {text(item.headline)}
              </button>
            ) : (
              <span className="ast-news__headline">{text(item.headline)}</span>
            )}
            <div className="ast-small ast-muted">
              {text(item.source)}
              {Number.isFinite(created) ? ` · ${formatAge(now - created, language)}` : ''}
            </div>
          </div>
        );
      })}
    </section>
  );
}
