// "Movers": pre-market gappers, unusual volume and 52-week extremes, with a fallback to the daily
// movers of exchanges that have no 52-week list. Sorting and sector chips work on the rows held;
// only the tab, exchange, direction and kind fetch, and an answer for older choices is dropped.
import { useCallback, useEffect, useMemo, useRef, useState } from 'react';
import { pick, say, useLanguage } from '../../core';
import { formatMoney, formatSignedPercent, formatVolume } from '../../ui';
import { marketData } from '../data/client';
import { openAsset } from '../dashboard/openAsset';
import { CADENCES } from '../refresh/cadences';
import { usePoller } from '../refresh/poller';
import {
  DEFAULT_SORTS,
  EXCHANGES,
  fallbackRows,
  isRateLimited,
  needsFallback,
  nextSort,
  passesChips,
  readRows,
  SECTOR_CHIPS,
  sortRows,
  type MoversRow,
  type MoversTab,
  type Sort,
  type SortKey,
} from './moversLogic';
import { MOVERS_TEXT } from './texts';
import '../market.css';

const LIMIT = 30;

interface TabData {
  rows: MoversRow[];
  loading: boolean;
  error: string | null;
  extra: Record<string, unknown>;
  fallback: boolean;
}

const emptyTab = (): TabData => ({ rows: [], loading: false, error: null, extra: {}, fallback: false });
const record = (v: unknown): Record<string, unknown> => (v && typeof v === 'object' && !Array.isArray(v) ? (v as Record<string, unknown>) : {});

export default function MoversWidget() {
  const language = useLanguage();
  const t = (pair: { en: string; es: string }) => pick(pair, language);
  const [tab, setTab] = useState<MoversTab>('premarket');
  const [direction, setDirection] = useState<'up' | 'down'>('up');
  const [kind, setKind] = useState<'highs' | 'lows'>('highs');
  const [exchange, setExchange] = useState('');
  const [chips, setChips] = useState<Set<string>>(() => new Set());
  const [sorts, setSorts] = useState<Record<MoversTab, Sort>>(DEFAULT_SORTS);
  const [data, setData] = useState<Record<MoversTab, TabData>>(() => ({ premarket: emptyTab(), 'unusual-volume': emptyTab(), '52w-extremes': emptyTab() }));
  const wanted = useRef('');

  const paramsKey = `${tab}|${exchange}|${direction}|${kind}`;
  const load = useCallback(() => {
    const key = paramsKey;
    wanted.current = key;
    const ex = exchange || undefined;
    setData((d) => ({ ...d, [tab]: { ...d[tab], loading: true } }));
    const request = async (): Promise<Omit<TabData, 'loading' | 'error'>> => {
      if (tab === 'premarket') {
        const answer = record(await marketData.fetchPremarketMovers(direction, LIMIT, ex, undefined, 2));
        return { rows: readRows(answer.data), extra: answer, fallback: false };
      }
      if (tab === 'unusual-volume') {
        const answer = record(await marketData.fetchUnusualVolume(LIMIT, ex, undefined, 3));
        return { rows: readRows(answer.data), extra: answer, fallback: false };
      }
      const answer = record(await marketData.fetch52WeekExtremes(kind, LIMIT, ex));
      const rows = readRows(answer.data);
      if (needsFallback(rows, exchange)) {
        return { rows: fallbackRows(await marketData.fetchStockMovers(LIMIT, exchange), kind), extra: answer, fallback: true };
      }
      return { rows, extra: answer, fallback: false };
    };
    request().then(
      (result) => {
        if (wanted.current !== key) return;
        setData((d) => ({ ...d, [tab]: { ...result, loading: false, error: null } }));
      },
      (error: unknown) => {
        if (wanted.current !== key) return;
        const message = error instanceof Error && error.message ? error.message : t(MOVERS_TEXT.failedDefault);
        setData((d) => ({ ...d, [tab]: { ...d[tab], loading: false, error: message } }));
      },
    );
    // eslint-disable-next-line react-hooks/exhaustive-deps
  }, [paramsKey]);

  // Loads at mount and whenever the choices change, then on the movers cadence.
  usePoller(CADENCES.movers, load);
  useEffect(load, [load]);

  const current = data[tab];
  const sort = sorts[tab];
  const rows = useMemo(() => sortRows(current.rows.filter((r) => passesChips(r, chips)), sort), [current.rows, chips, sort]);
  const windowInfo = record(current.extra.window);
  const serverEt = typeof windowInfo.server_et === 'string' ? windowInfo.server_et : typeof current.extra.server_et === 'string' ? current.extra.server_et : null;
  const availableNow = tab === 'premarket' ? windowInfo.available_now !== false : current.extra.available_now !== false;
  const unsupported = windowInfo.unsupported_exchange === true;
  const nowText = serverEt ? say(MOVERS_TEXT.now, { t: serverEt }, language) : '';

  const columns: Array<[SortKey, string]> = [
    ['symbol', t(MOVERS_TEXT.symbol)],
    ['price', t(MOVERS_TEXT.price)],
    ['percent_change', t(MOVERS_TEXT.chg)],
    ['volume', t(MOVERS_TEXT.vol)],
    ...(tab === 'unusual-volume' ? [['vol_ratio', t(MOVERS_TEXT.volAvg)] as [SortKey, string]] : []),
    ...(tab === '52w-extremes' && !current.fallback ? [['distance_pct', t(MOVERS_TEXT.fromExtreme)] as [SortKey, string]] : []),
    ['sector', t(MOVERS_TEXT.sector)],
  ];

  let body;
  if (current.loading && !current.rows.length) body = Array.from({ length: 8 }, (_, i) => <div key={i} className="mkt-skeleton mkt-skeleton--line" />);
  else if (current.error && !current.rows.length) {
    body = <div className="mkt-empty">{isRateLimited(current.error) ? t(MOVERS_TEXT.rateLimited) : say(MOVERS_TEXT.failed, { error: current.error }, language)}</div>;
  } else if (!rows.length) {
    let lines: string[];
    if (tab === 'premarket') {
      if (unsupported) lines = [t(MOVERS_TEXT.preUsOnly), t(MOVERS_TEXT.preUseExtremes)];
      else if (!availableNow) lines = [t(MOVERS_TEXT.preOpensAt) + nowText];
      else lines = [t(MOVERS_TEXT.preNone)];
    } else if (tab === 'unusual-volume') lines = [availableNow ? t(MOVERS_TEXT.unusualNone) : t(MOVERS_TEXT.unusualOpensAt) + nowText];
    else lines = [t(MOVERS_TEXT.extremesNone)];
    body = (
      <div className="mkt-empty" data-testid="movers-empty">
        {lines.map((line) => (
          <div key={line}>{line}</div>
        ))}
      </div>
    );
  } else {
    body = (
      <table className="mkt-table">
        <thead>
          <tr>
            {columns.map(([key, label]) => (
              <th key={key} className="mkt-table__sortable" onClick={() => setSorts((s) => ({ ...s, [tab]: nextSort(s[tab], key) }))}>
                {label}
                {sort.key === key ? (sort.descending ? ' ▼' : ' ▲') : ''}
              </th>
            ))}
          </tr>
        </thead>
        <tbody>
          {rows.map((row) => (
            <tr key={row.symbol} className="mkt-row--link" onClick={() => openAsset(row.symbol, row.symbol, 'STOCK')} data-symbol={row.symbol}>
              <td>
                {row.symbol} {row.session === 'premarket' && <span className="mkt-badge">pre</span>}
              </td>
              <td>{formatMoney(row.price, row.currency)}</td>
              <td className={(row.percent_change ?? 0) >= 0 ? 'mkt-up' : 'mkt-down'}>{formatSignedPercent(row.percent_change)}</td>
              <td>{formatVolume(row.volume)}</td>
              {tab === 'unusual-volume' && <td>{row.vol_ratio === null ? '--' : `${row.vol_ratio.toFixed(1)}×`}</td>}
              {tab === '52w-extremes' && !current.fallback && (
                <td className={(row.distance_pct ?? 0) >= 0 ? 'mkt-up' : 'mkt-down'}>{formatSignedPercent(row.distance_pct)}</td>
              )}
              <td>{row.sector ?? '—'}</td>
            </tr>
          ))}
        </tbody>
      </table>
    );
  }

  const tabs: Array<[MoversTab, { en: string; es: string }]> = [
    ['premarket', MOVERS_TEXT.premarket],
    ['unusual-volume', MOVERS_TEXT.unusual],
    ['52w-extremes', MOVERS_TEXT.extremes],
  ];
  const button = (on: boolean, label: string, onClick: () => void) => (
    <button type="button" className={`mkt-tab ${on ? 'mkt-tab--on' : ''}`} onClick={onClick}>
      {label}
    </button>
  );
  return (
    <div className="mkt-widget" data-testid="movers-widget">
      <div className="mkt-toolbar" role="tablist">
        {tabs.map(([id, text]) => (
          <button key={id} type="button" role="tab" aria-selected={tab === id} className={`mkt-tab ${tab === id ? 'mkt-tab--on' : ''}`} onClick={() => setTab(id)}>
            {t(text)}
          </button>
        ))}
        <span className="mkt-spacer" />
        <select aria-label={t(MOVERS_TEXT.exchange)} className="mkt-select" value={exchange} onChange={(e) => setExchange(e.target.value)}>
          {EXCHANGES.map((e) => (
            <option key={e.value} value={e.value}>
              {e.label}
            </option>
          ))}
        </select>
      </div>
      <div className="mkt-toolbar">
        {tab === 'premarket' && (
          <>
            {button(direction === 'up', t(MOVERS_TEXT.gainers), () => setDirection('up'))}
            {button(direction === 'down', t(MOVERS_TEXT.losers), () => setDirection('down'))}
            {unsupported ? <span className="mkt-note">{t(MOVERS_TEXT.usOnly)}</span> : !availableNow && <span className="mkt-note">{t(MOVERS_TEXT.preClosed)}</span>}
          </>
        )}
        {tab === '52w-extremes' && (
          <>
            {button(kind === 'highs', t(MOVERS_TEXT.highs), () => setKind('highs'))}
            {button(kind === 'lows', t(MOVERS_TEXT.lows), () => setKind('lows'))}
          </>
        )}
        {tab === 'unusual-volume' && <span className="mkt-note">{t(MOVERS_TEXT.volNote)}</span>}
      </div>
      <div className="mkt-toolbar mkt-toolbar--chips">
        {SECTOR_CHIPS.map((chip) =>
          button(chips.has(chip.label), chip.label, () =>
            setChips((set) => {
              const next = new Set(set);
              if (next.has(chip.label)) next.delete(chip.label);
              else next.add(chip.label);
              return next;
            }),
          ),
        )}
      </div>
      {current.error && current.rows.length > 0 && <div className="mkt-note">{say(MOVERS_TEXT.lastGood, { error: current.error }, language)}</div>}
      {current.fallback && (
        <div className="mkt-note" data-testid="movers-fallback">
          {say(MOVERS_TEXT.fallback, { kind: t(kind === 'highs' ? MOVERS_TEXT.fallbackGainers : MOVERS_TEXT.fallbackLosers) }, language)}
        </div>
      )}
      <div className="mkt-widget__body">{body}</div>
    </div>
  );
}
