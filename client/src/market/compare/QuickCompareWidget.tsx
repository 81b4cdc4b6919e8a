// "Quick Compare": up to four assets side by side, as price tiles with sparklines or as one chart
// of percent returns over a chosen window.
import { useCallback, useEffect, useMemo, useRef, useState } from 'react';
import { X } from 'lucide-react';
import { pick, useLanguage } from '../../core';
import { formatPrice, formatSignedPercent, useDismiss } from '../../ui';
import { marketData } from '../data/client';
import type { AssetClass, AssetDescriptor, Bar } from '../data/types';
import { createBarsCache } from './barsCache';
import { COMPARE_WINDOWS, MAX_PINS, returnSeries, WINDOW_RANGE, windowStartSeconds, type PinnedAsset } from './compareState';
import { COMPARE_TEXT, PRESETS, SERIES_COLOURS } from './texts';
import { useQuickCompareStore } from './useQuickCompareStore';
import '../market.css';
import { useWidgetData } from '../../analysis';

const barsFor = createBarsCache((symbol, type, range) => marketData.fetchBars(symbol, type as AssetClass, range));
const SEARCH_DELAY_MS = 250;

type Load = { state: 'loading' } | { state: 'failed'; message: string } | { state: 'ready'; bars: Bar[] };

function useBars(pins: PinnedAsset[], window: (typeof COMPARE_WINDOWS)[number]): Record<string, Load> {
  // Answers carry the window they were asked for, so an answer for an older window reads as loading.
  const [answers, setAnswers] = useState<Record<string, { window: string; load: Load }>>({});
  const key = pins.map((p) => `${p.assetType}:${p.symbol}`).join(',') + `|${window}`;
  useEffect(() => {
    let live = true;
    const start = windowStartSeconds(window, Date.now());
    for (const pin of pins) {
      const settle = (load: Load) => live && setAnswers((a) => ({ ...a, [pin.symbol]: { window, load } }));
      barsFor(pin.symbol, pin.assetType, WINDOW_RANGE[window]).then(
        (bars) => settle({ state: 'ready', bars: bars.filter((b) => b.time >= start) }),
        (error: unknown) => settle({ state: 'failed', message: error instanceof Error && error.message ? error.message : 'Failed' }),
      );
    }
    return () => {
      live = false;
    };
    // eslint-disable-next-line react-hooks/exhaustive-deps
  }, [key]);
  return Object.fromEntries(
    pins.map((p) => {
      const answer = answers[p.symbol];
      return [p.symbol, answer && answer.window === window ? answer.load : ({ state: 'loading' } as Load)];
    }),
  );
}

function Sparkline({ closes, colour }: { closes: number[]; colour: string }) {
  const usable = closes.filter((c) => Number.isFinite(c) && c !== 0);
  if (usable.length < 2) return null;
  const low = Math.min(...usable);
  const high = Math.max(...usable);
  const points = closes
    .map((c, i) => (Number.isFinite(c) && c !== 0 ? `${(i / (closes.length - 1)) * 100},${high === low ? 50 : 100 - ((c - low) / (high - low)) * 100}` : null))
    .filter(Boolean)
    .join(' ');
  return (
    <svg className="mkt-spark" viewBox="0 0 100 100" preserveAspectRatio="none">
      <polyline points={points} fill="none" stroke={colour} strokeWidth="2" vectorEffect="non-scaling-stroke" />
    </svg>
  );
}

/**
 * The symbol search of "Add". It takes the place of the widget's body while open, so its list scrolls
 * inside the widget's frame instead of hanging out of it (the frame clips what overflows).
 */
function CompareSearch({ onPick }: { onPick(asset: AssetDescriptor): void }) {
  const language = useLanguage();
  const [query, setQuery] = useState('');
  const [answer, setAnswer] = useState<{ query: string; results: AssetDescriptor[] } | null>(null);
  const text = query.trim();
  useEffect(() => {
    if (!text) return;
    let live = true;
    const timer = setTimeout(() => {
      marketData.searchAssets(text, undefined, 8).then(
        (found) => live && setAnswer({ query: text, results: found }),
        () => live && setAnswer({ query: text, results: [] }),
      );
    }, SEARCH_DELAY_MS);
    return () => {
      live = false;
      clearTimeout(timer);
    };
  }, [text]);
  const results = text && answer ? answer.results : null;
  return (
    <div className="mkt-search" data-testid="compare-search">
      <input autoFocus className="mkt-input" placeholder={pick(COMPARE_TEXT.search, language)} value={query} onChange={(e) => setQuery(e.target.value)} />
      {results && !results.length && <div className="mkt-muted">{pick(COMPARE_TEXT.noResults, language)}</div>}
      {results?.map((r) => (
        <button key={`${r.type}:${r.symbol}`} type="button" className="mkt-menu__item mkt-search__item" onClick={() => onPick(r)}>
          <b>{r.symbol}</b> <span className="mkt-muted">{r.name}</span>
        </button>
      ))}
    </div>
  );
}

export default function QuickCompareWidget() {
  const language = useLanguage();
  const t = (pair: { en: string; es: string }) => pick(pair, language);
  const { pinnedSymbols: pins, mode, window, pin, unpin, pinMany, setMode, setWindow } = useQuickCompareStore();
  useWidgetData('quick-compare', { kind: 'compare', state: { symbols: pins, mode, window } });
  const loads = useBars(pins, window);
  const [searching, setSearching] = useState(false);
  const root = useRef<HTMLDivElement>(null);
  const closeSearch = useCallback(() => setSearching(false), []);
  useDismiss(searching, root, closeSearch);
  const full = pins.length >= MAX_PINS;

  const series = useMemo(
    () =>
      pins.map((p, i) => {
        const load = loads[p.symbol];
        const bars = load?.state === 'ready' ? load.bars : [];
        const returns = returnSeries(bars.map((b) => b.close));
        const last = [...returns].reverse().find((v) => v !== null) ?? null;
        return { pin: p, colour: SERIES_COLOURS[i], load, bars, returns, last };
      }),
    [pins, loads],
  );

  const toolbar = (
    <div className="mkt-toolbar">
      {COMPARE_WINDOWS.map((w) => (
        <button key={w} type="button" className={`mkt-tab ${w === window ? 'mkt-tab--on' : ''}`} onClick={() => setWindow(w)}>
          {w}
        </button>
      ))}
      <span className="mkt-spacer" />
      <button type="button" className={`mkt-tab ${mode === 'price' ? 'mkt-tab--on' : ''}`} onClick={() => setMode('price')}>
        {t(COMPARE_TEXT.price)}
      </button>
      <button type="button" className={`mkt-tab ${mode === 'return' ? 'mkt-tab--on' : ''}`} onClick={() => setMode('return')}>
        {t(COMPARE_TEXT.returnMode)}
      </button>
      <button
        type="button"
        className={`mkt-tab ${searching ? 'mkt-tab--on' : ''}`}
        disabled={full}
        title={full ? t(COMPARE_TEXT.max) : undefined}
        aria-expanded={searching}
        onClick={() => setSearching((open) => !open)}
      >
        + {t(COMPARE_TEXT.add)}
      </button>
    </div>
  );

  const search = searching && !full && (
    <CompareSearch
      onPick={(asset) => {
        pin(asset.symbol, asset.type);
        setSearching(false);
      }}
    />
  );

  if (!pins.length) {
    return (
      <div className="mkt-widget" data-testid="quick-compare" ref={root}>
        {toolbar}
        {search ? (
          <div className="mkt-widget__body">{search}</div>
        ) : (
          <div className="mkt-empty">
            <div>{t(COMPARE_TEXT.emptyTitle)}</div>
            <div className="mkt-muted">{t(COMPARE_TEXT.emptyText)}</div>
            <div className="mkt-chips mkt-chips--center">
              {PRESETS.map((preset) => (
                <button key={preset.label} type="button" className="mkt-tab mkt-tab--on" onClick={() => pinMany(preset.symbols.map((symbol) => ({ symbol, assetType: preset.type })))}>
                  {preset.label}
                </button>
              ))}
            </div>
          </div>
        )}
      </div>
    );
  }

  let body;
  if (mode === 'price') {
    body = (
      <div className={`mkt-compare-tiles mkt-compare-tiles--${Math.min(pins.length, 3)}`}>
        {series.map((s) => {
          const closes = s.bars.map((b) => b.close);
          const first = closes[0];
          const lastClose = closes[closes.length - 1];
          return (
            <div key={s.pin.symbol} className="mkt-card" data-symbol={s.pin.symbol}>
              <div className="mkt-stock__head">
                <b style={{ color: s.colour }}>{s.pin.symbol}</b>
                <button type="button" className="mkt-icon-btn" aria-label={t(COMPARE_TEXT.remove)} title={t(COMPARE_TEXT.remove)} onClick={() => unpin(s.pin.symbol)}>
                  <X size={11} aria-hidden />
                </button>
              </div>
              {!s.load || s.load.state === 'loading' ? (
                <div className="mkt-muted">{t(COMPARE_TEXT.loading)}</div>
              ) : s.load.state === 'failed' ? (
                <div className="mkt-down">{t(COMPARE_TEXT.failed)}</div>
              ) : !closes.length ? (
                <div className="mkt-muted">—</div>
              ) : (
                <>
                  <div className="mkt-card__price">{formatPrice(lastClose, s.pin.assetType)}</div>
                  <div className={lastClose >= first ? 'mkt-up' : 'mkt-down'}>{first ? formatSignedPercent(((lastClose - first) / first) * 100) : '--'}</div>
                  <Sparkline closes={closes} colour={s.colour} />
                </>
              )}
            </div>
          );
        })}
      </div>
    );
  } else {
    const times = series.flatMap((s) => s.bars.map((b) => b.time));
    const t0 = Math.min(...times);
    const t1 = Math.max(...times);
    const values = series.flatMap((s) => s.returns.filter((v): v is number => v !== null));
    const low = Math.min(0, ...values);
    const high = Math.max(0, ...values);
    const x = (time: number) => (t1 === t0 ? 50 : ((time - t0) / (t1 - t0)) * 100);
    const y = (v: number) => (high === low ? 50 : 100 - ((v - low) / (high - low)) * 100);
    const anyLoading = series.some((s) => !s.load || s.load.state === 'loading');
    const allFailed = series.every((s) => s.load?.state === 'failed');
    body = (
      <div className="mkt-compare-return">
        <div className="mkt-compare-chart">
          <svg viewBox="0 0 100 100" preserveAspectRatio="none" data-testid="compare-chart">
            <line x1="0" x2="100" y1={y(0)} y2={y(0)} stroke="#6b7280" strokeDasharray="2 2" vectorEffect="non-scaling-stroke" />
            {series.map((s) => {
              const points = s.bars.flatMap((b, i) => (s.returns[i] === null ? [] : [`${x(b.time)},${y(s.returns[i] as number)}`]));
              return points.length ? <polyline key={s.pin.symbol} data-symbol={s.pin.symbol} points={points.join(' ')} fill="none" stroke={s.colour} strokeWidth="1.5" vectorEffect="non-scaling-stroke" /> : null;
            })}
          </svg>
          {anyLoading && <div className="mkt-compare-overlay">{t(COMPARE_TEXT.loading)}</div>}
          {!anyLoading && allFailed && <div className="mkt-compare-overlay">{t(COMPARE_TEXT.failed)}</div>}
        </div>
        <div className="mkt-chips">
          {series.map((s) => (
            <span key={s.pin.symbol} className="mkt-pill" data-symbol={s.pin.symbol}>
              <span className="mkt-dot mkt-dot--7" style={{ background: s.colour }} />
              <b>{s.pin.symbol}</b>
              <span className={(s.last ?? 0) >= 0 ? 'mkt-up' : 'mkt-down'}>{formatSignedPercent(s.last)}</span>
              <button type="button" className="mkt-icon-btn" aria-label={t(COMPARE_TEXT.remove)} title={t(COMPARE_TEXT.remove)} onClick={() => unpin(s.pin.symbol)}>
                <X size={11} aria-hidden />
              </button>
            </span>
          ))}
        </div>
      </div>
    );
  }

  return (
    <div className="mkt-widget" data-testid="quick-compare" ref={root}>
      {toolbar}
      <div className="mkt-widget__body">{search || body}</div>
    </div>
  );
}
