// The market sections of the panel: trading data, technical analysis, performance and market structure.
import { useMemo } from 'react';
import { pick, useLanguage } from '../../core';
import type { AssetDescriptor, Bar } from '../../market';
import { classDecimals, formatFixed, formatPrice, formatShortDate, formatSignedPercent, formatVolume, MISSING, PriceChart } from '../../ui';
import type { AssetQuote } from '../model/entry';
import { annualisedVolatility, performanceRows } from '../model/performance';
import { list, num, rec, text } from '../model/records';
import { chartBars, structureLines, structureMarkers } from '../model/structureChart';
import { bandState, goldenCross, macdState, rangePercent, smaAlignment, technicalScore, type TechnicalSummary } from '../model/technical';
import { ASSET_TEXT } from '../texts';
import { Section, Stat } from './parts';

const T = ASSET_TEXT.sections;

export function TradingData({ asset, quote, forexQuote }: { asset: AssetDescriptor; quote: AssetQuote; forexQuote: Record<string, unknown> | null }) {
  const language = useLanguage();
  const price = (v: number | undefined) => (v ? formatPrice(v, asset.type) : MISSING);
  const bid = num(forexQuote?.bid);
  const ask = num(forexQuote?.ask);
  const spread = bid !== undefined && ask !== undefined ? (ask - bid) * 10_000 : undefined;
  return (
    <Section title={pick(T.tradingData, language)} subtitle={pick(T.snapshot, language)} asset={asset} kind="trading-setup" testId="asset-trading-data">
      <div className="ast-grid">
        <Stat label={pick(T.open, language)} value={price(quote.open)} />
        <Stat label={pick(T.high, language)} value={price(quote.high)} />
        <Stat label={pick(T.low, language)} value={price(quote.low)} />
        <Stat label={pick(T.prevClose, language)} value={price(quote.previousClose)} />
        {quote.volume > 0 && <Stat label={pick(T.volume, language)} value={formatVolume(quote.volume)} />}
        {asset.type === 'FOREX' && forexQuote && (
          <>
            <Stat label={pick(T.bid, language)} value={price(bid)} />
            <Stat label={pick(T.ask, language)} value={price(ask)} />
            <Stat label={pick(T.mid, language)} value={price(num(forexQuote.mid))} />
            <Stat label={pick(T.spread, language)} value={spread !== undefined && spread >= 0 ? `${formatFixed(spread, 1)}${pick(T.pips, language)}` : MISSING} />
          </>
        )}
      </div>
    </Section>
  );
}

export function TechnicalSection({ asset, summary, price }: { asset: AssetDescriptor; summary: TechnicalSummary; price: number | undefined }) {
  const language = useLanguage();
  const { bias } = technicalScore(summary, price);
  const rsi = summary.rsi;
  const rsiTone = rsi?.interpretation && /bullish|oversold/i.test(rsi.interpretation) ? 'up' : rsi?.interpretation && /bearish|overbought/i.test(rsi.interpretation) ? 'down' : undefined;
  const sma = summary.sma;
  const macd = summary.macd;
  const bb = summary.bbands;
  const badge = <span className={`ast-badge ast-badge--${bias.toLowerCase()}`} data-testid="technical-bias">{bias}</span>;
  return (
    <Section title={pick(T.technical, language)} asset={asset} kind="technical" anchor="technicals" badge={badge} testId="asset-technicals">
      {rsi?.value !== undefined && (
        <div className="ast-row">
          <span className="ast-row__label">RSI (14)</span>
          <span className={rsiTone ? `ast-${rsiTone}` : undefined} data-testid="technical-rsi">
            {formatFixed(rsi.value, 1)}
          </span>
          {rsi.interpretation && <span className="ast-tag">{rsi.interpretation.toUpperCase()}</span>}
          <span className="ast-gauge">
            <span className="ast-gauge__dot" style={{ left: `${rangePercent(rsi.value, 0, 100)}%` }} />
          </span>
          <span className="ast-small ast-muted">
            {pick(T.oversold, language)} · {pick(T.overbought, language)}
          </span>
        </div>
      )}
      {sma && (
        <div className="ast-row">
          <span className="ast-row__label">{pick(T.movingAverages, language)}</span>
          <span className="ast-tag">{smaAlignment(sma)}</span>
          {goldenCross(sma) && <span className="ast-tag ast-up">GOLDEN CROSS</span>}
          <div className="ast-grid">
            {([['SMA 20', sma.sma20], ['SMA 50', sma.sma50], ['SMA 200', sma.sma200]] as const)
              .filter(([, v]) => v !== undefined && v > 0)
              .map(([label, v]) => (
                <Stat
                  key={label}
                  label={label}
                  value={formatPrice(v, asset.type)}
                  tone={price !== undefined && price > (v as number) ? 'up' : 'down'}
                />
              ))}
          </div>
        </div>
      )}
      {macd && (
        <div className="ast-row">
          <span className="ast-row__label">MACD (12,26,9)</span>
          <span className="ast-tag">{macdState(macd.value, macd.histogram)}</span>
          <div className="ast-grid">
            <Stat label="MACD" value={formatFixed(macd.value, 4)} />
            <Stat label={pick(T.signal, language)} value={formatFixed(macd.signal, 4)} />
            <Stat label={pick(T.histogram, language)} value={formatFixed(macd.histogram, 4)} />
          </div>
        </div>
      )}
      {bb && bb.lower !== undefined && bb.upper !== undefined && (
        <div className="ast-row">
          <span className="ast-row__label">{pick(T.bollinger, language)}</span>
          <span className={`ast-tag${bb.position === 'above_upper' ? ' ast-down' : bb.position === 'below_lower' ? ' ast-up' : ''}`}>{bandState(bb.position)}</span>
          {price !== undefined && (
            <span className="ast-gauge">
              <span className="ast-gauge__dot" style={{ left: `${rangePercent(price, bb.lower, bb.upper)}%` }} />
            </span>
          )}
          <div className="ast-grid">
            <Stat label={pick(T.lower, language)} value={formatPrice(bb.lower, asset.type)} />
            <Stat label={pick(T.middle, language)} value={formatPrice(bb.middle, asset.type)} />
            <Stat label={pick(T.upper, language)} value={formatPrice(bb.upper, asset.type)} />
          </div>
        </div>
      )}
    </Section>
  );
}

export function PerformanceSection({ asset, bars, price }: { asset: AssetDescriptor; bars: readonly Bar[]; price: number }) {
  const language = useLanguage();
  const rows = performanceRows(bars, price);
  const volatility = annualisedVolatility(bars);
  return (
    <Section title={pick(T.performance, language)} asset={asset} kind="performance" testId="asset-performance">
      <table className="ast-table">
        <thead>
          <tr>
            <th />
            <th>{pick(T.change, language)}</th>
            <th>{pick(T.high, language)}</th>
            <th>{pick(T.low, language)}</th>
          </tr>
        </thead>
        <tbody>
          {rows.map((row) => (
            <tr key={row.label}>
              <td>{row.label}</td>
              <td className={row.change === null ? undefined : row.change >= 0 ? 'ast-up' : 'ast-down'}>{formatSignedPercent(row.change)}</td>
              <td>{formatPrice(row.high, asset.type)}</td>
              <td>{formatPrice(row.low, asset.type)}</td>
            </tr>
          ))}
          {volatility !== null && (
            <tr>
              <td>{pick(T.volAnn, language)}</td>
              <td className="ast-warn">{formatFixed(volatility, 1)}%</td>
              <td />
              <td />
            </tr>
          )}
        </tbody>
      </table>
    </Section>
  );
}

function AboveBelow({ price, level }: { price: number | undefined; level: number | undefined }) {
  const language = useLanguage();
  if (price === undefined || level === undefined) return null;
  return price >= level ? <span className="ast-up">{pick(T.priceAbove, language)}</span> : <span className="ast-down">{pick(T.priceBelow, language)}</span>;
}

export function StructureSection({ asset, record, quotePrice, firstBarTime }: { asset: AssetDescriptor; record: unknown; quotePrice: number | undefined; firstBarTime: number | undefined }) {
  const language = useLanguage();
  const r = rec(record);
  if (!r) return null;
  const price = quotePrice ?? num(r.currentPrice);
  const since = firstBarTime !== undefined ? firstBarTime * 1000 : -Infinity;
  const breaks = list(r.structureBreaks)
    .filter((b) => {
      const at = Date.parse(text(b.date) ?? '');
      return !Number.isFinite(at) || at >= since;
    })
    .slice(-3);
  const highs = list(r.swingHighs).slice(-3);
  const lows = list(r.swingLows).slice(-3);
  const gaps = list(r.fairValueGaps)
    .filter((g) => g.filled !== true)
    .slice(-3);
  const prev = rec(r.previousLevels) ?? {};
  const bias = text(r.bias) ?? 'neutral';
  const badge = <span className={`ast-badge ast-badge--${bias === 'bullish' ? 'bullish' : bias === 'bearish' ? 'bearish' : 'neutral'}`}>{bias.toUpperCase()}</span>;
  const lvl = (v: unknown) => formatPrice(num(v), asset.type);
  return (
    <Section title={pick(T.structure, language)} asset={asset} kind="market-structure" badge={badge} testId="asset-structure">
      {text(r.biasReason) && <p className="ast-muted">{text(r.biasReason)}</p>}
      {breaks.length > 0 && (
        <>
          <h4>{pick(T.breaks, language)}</h4>
          {breaks.map((b, i) => {
            const bullish = b.direction === 'bullish';
            const name = b.type === 'CHoCH' ? `Trend Change ${bullish ? '▲' : '▼'}` : bullish ? 'Bullish Break' : 'Bearish Break';
            return (
              <div key={i} className="ast-line">
                <span>{name}</span> <span>{lvl(b.price)}</span> <span className="ast-muted">{formatShortDate(b.date)}</span> <AboveBelow price={price} level={num(b.price)} />
              </div>
            );
          })}
        </>
      )}
      {(highs.length > 0 || lows.length > 0) && (
        <>
          <h4>{pick(T.swings, language)}</h4>
          {[...highs.map((h) => ['High', h] as const), ...lows.map((l) => ['Low', l] as const)].map(([kind, s], i) => (
            <div key={i} className="ast-line">
              <span>{kind}</span> {s.strength === 'major' && <span className="ast-tag">major</span>} <span>{lvl(s.price)}</span>{' '}
              <span className="ast-muted">{formatShortDate(s.date)}</span> <AboveBelow price={price} level={num(s.price)} />
            </div>
          ))}
        </>
      )}
      {gaps.length > 0 && (
        <>
          <h4>{pick(T.gaps, language)}</h4>
          {gaps.map((g, i) => {
            const distance = num(g.percentFromCurrent);
            return (
              <div key={i} className="ast-line">
                <span>
                  {lvl(g.lowPrice)} — {lvl(g.highPrice)}
                </span>{' '}
                <span className="ast-muted">{formatShortDate(g.date)}</span> <span>Mid {lvl(g.midpoint)}</span>{' '}
                {distance !== undefined && (
                  <span>
                    {formatFixed(Math.abs(distance), 1)}% {distance >= 0 ? 'above' : 'below'}
                  </span>
                )}
              </div>
            );
          })}
        </>
      )}
      <h4>{pick(T.sessionLevels, language)}</h4>
      {([
        ['Prev Day High', prev.previousDayHigh],
        ['Prev Day Low', prev.previousDayLow],
        ['Prev Week High', prev.previousWeekHigh],
        ['Prev Week Low', prev.previousWeekLow],
      ] as const).map(([label, value]) =>
        num(value) === undefined ? null : (
          <div key={label} className="ast-line">
            <span>{label}</span> <span>{lvl(value)}</span> <AboveBelow price={price} level={num(value)} />
          </div>
        ),
      )}
    </Section>
  );
}

const LEGEND = ['Swing H/L', 'Session', 'FVG', 'Order Block', 'Liquidity'];

export function StructureChart({ asset, record, bars }: { asset: AssetDescriptor; record: unknown; bars: readonly Bar[] }) {
  const language = useLanguage();
  const drawn = useMemo(() => chartBars(bars), [bars]);
  const lines = useMemo(() => structureLines(record), [record]);
  const markers = useMemo(() => structureMarkers(record, drawn), [record, drawn]);
  if (drawn.length === 0 || !rec(record)) return null;
  return (
    <Section title={pick(T.structure, language)} asset={asset} testId="asset-structure-chart">
      <PriceChart kind="candles" data={drawn} height={360} decimals={classDecimals(asset.type, drawn[drawn.length - 1].close)} priceLines={lines} markers={markers} ariaLabel={`${asset.symbol} market structure`} />
      <div className="ast-small ast-muted">{LEGEND.join(' · ')}</div>
    </Section>
  );
}
