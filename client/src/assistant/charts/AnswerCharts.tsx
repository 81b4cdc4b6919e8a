// The charts under an answer: price bars with indicators, a performance comparison, a correlation
// matrix or a comparison table, each with its pin button.
import { useMemo, useState } from 'react';
import { Pin, PinOff } from 'lucide-react';
import { useLanguage } from '../../core';
import { safeColor } from '../../ui/safeColor';
import { showToast } from '../../workspace';
import { useDashboardPinsStore } from '../pins/usePinsStore';
import { chatText, tr } from '../texts';
import { useFlash } from '../views/clipboard';
import {
  chartForm,
  chartPinKind,
  chartsOf,
  chartTitle,
  correlationColour,
  cutRange,
  extremes,
  formatCorrelation,
  formatMetric,
  RANGES,
  readComparison,
  readComparisonTable,
  readCorrelation,
  readPriceChart,
  sortRows,
  type ChartRangeKey,
  type ComparisonTable,
  type CorrelationMatrix,
  type Json,
  type PriceSeries,
} from './payload';
import { CandleChart, PercentChart } from './LazySeriesChart';

export function AnswerCharts({ chartData, messageId }: { chartData: unknown; messageId: string }) {
  const charts = chartsOf(chartData);
  return (
    <div className="chat-charts">
      {charts.map((payload, n) => (
        <AnswerChart key={n} payload={payload} messageId={messageId} toolName={n === 0 ? undefined : `chart-${n}`} />
      ))}
    </div>
  );
}

function PinButton({ payload, messageId, toolName }: { payload: Json; messageId: string; toolName?: string }) {
  const language = useLanguage();
  const title = chartTitle(payload);
  const pin = useDashboardPinsStore((s) => s.pins.find((p) => p.sourceMessageId === messageId && p.sourceToolName === toolName));
  const [justPinned, flashPinned] = useFlash(1800);
  const pinned = Boolean(pin) || justPinned;
  const toggle = () => {
    const store = useDashboardPinsStore.getState();
    if (pin) {
      store.removePin(pin.id);
      showToast('info', tr(chatText.pins.unpinned, { name: title }, language));
      return;
    }
    if (justPinned) return;
    const added = store.addPin({ title, kind: chartPinKind(payload), payload, sourceMessageId: messageId, sourceToolName: toolName });
    if (added) {
      flashPinned();
      showToast('success', tr(chatText.pins.pinned, { name: title }, language));
    }
  };
  return (
    <button type="button" className="chat-chart__pin" data-testid="chat-chart-pin" title={tr(pinned ? chatText.pins.unpinTip : chatText.pins.pinTip, undefined, language)} onClick={toggle}>
      {pinned ? <PinOff size={11} aria-hidden /> : <Pin size={11} aria-hidden />}
      {tr(pinned ? chatText.pins.unpin : chatText.pins.pin, undefined, language)}
    </button>
  );
}

function AnswerChart({ payload, messageId, toolName }: { payload: Json; messageId: string; toolName?: string }) {
  const form = chartForm(payload);
  const pin = <PinButton payload={payload} messageId={messageId} toolName={toolName} />;
  if (form === 'correlation_matrix') {
    const matrix = readCorrelation(payload);
    return matrix ? <CorrelationCard matrix={matrix} action={pin} /> : null;
  }
  if (form === 'asset_comparison') {
    const table = readComparisonTable(payload);
    return table ? <ComparisonTableCard table={table} action={pin} /> : null;
  }
  if (form === 'comparison') return <ComparisonCard payload={payload} action={pin} />;
  return <PriceCard series={readPriceChart(payload)} title={chartTitle(payload)} action={pin} />;
}

export function PriceCard({ series, title, action }: { series: PriceSeries; title: string; action?: React.ReactNode }) {
  const language = useLanguage();
  const [range, setRange] = useState<ChartRangeKey>('1M');
  const [selected, setSelected] = useState<Set<string> | 'all'>('all');
  const [filterOpen, setFilterOpen] = useState(false);
  const names = useMemo(() => [...new Set(series.lines.map((l) => l.name))], [series]);
  const cut = useMemo(() => cutRange(series, range), [series, range]);
  const lines = useMemo(() => (selected === 'all' ? cut.lines : cut.lines.filter((l) => selected.has(l.name))), [cut, selected]);
  if (series.bars.length === 0) return null;

  const toggle = (name: string) => {
    const current = selected === 'all' ? new Set(names) : new Set(selected);
    if (current.has(name)) current.delete(name);
    else current.add(name);
    setSelected(current.size === names.length ? 'all' : current);
  };
  const label =
    selected === 'all'
      ? tr(chatText.charts.indicatorsAll, undefined, language)
      : selected.size === 0
        ? tr(chatText.charts.indicatorsNone, undefined, language)
        : tr(chatText.charts.indicatorsSome, { what: selected.size === 1 ? [...selected][0] : selected.size }, language);

  return (
    <div className="chat-chart" data-testid="chat-chart">
      <div className="chat-chart__head">
        <span className="chat-chart__title">{title}</span>
        <span className="chat-chart__ranges">
          {RANGES.map((r) => (
            <button type="button" key={r} className={r === range ? 'is-active' : ''} onClick={() => setRange(r)}>
              {r}
            </button>
          ))}
        </span>
        {names.length > 0 && (
          <span className="chat-chart__filter">
            <button type="button" onClick={() => setFilterOpen((o) => !o)}>
              {label}
            </button>
            {filterOpen && (
              <div className="chat-chart__filter-pop">
                <button type="button" onClick={() => setSelected('all')}>
                  {tr(chatText.charts.all, undefined, language)}
                </button>
                <button type="button" onClick={() => setSelected(new Set())}>
                  {tr(chatText.charts.none, undefined, language)}
                </button>
                {names.map((name) => (
                  <label key={name}>
                    <input type="checkbox" checked={selected === 'all' || selected.has(name)} onChange={() => toggle(name)} /> {name}
                  </label>
                ))}
              </div>
            )}
          </span>
        )}
        {action}
      </div>
      <CandleChart bars={cut.bars} lines={lines} />
    </div>
  );
}

function ComparisonCard({ payload, action }: { payload: Json; action: React.ReactNode }) {
  const language = useLanguage();
  const groups = useMemo(() => readComparison(payload), [payload]);
  const [hidden, setHidden] = useState<Set<string>>(new Set());
  if (groups.length === 0) return null;
  const shown = groups.filter((g) => !hidden.has(g.symbol));
  const toggle = (symbol: string) => {
    const next = new Set(hidden);
    if (next.has(symbol)) next.delete(symbol);
    else if (shown.length > 1) next.add(symbol);
    setHidden(next);
  };
  return (
    <div className="chat-chart" data-testid="chat-chart">
      <div className="chat-chart__head">
        <span className="chat-chart__title">{chartTitle(payload)}</span>
        {action}
      </div>
      <PercentChart lines={shown.map((g) => ({ symbol: g.symbol, colour: safeColor(g.colour) ?? '#818cf8', points: g.points }))} />
      <div className="chat-legend">
        {groups.map((g) => (
          <button type="button" key={g.symbol} className={hidden.has(g.symbol) ? 'is-hidden' : ''} onClick={() => toggle(g.symbol)}>
            <i style={{ background: safeColor(g.colour) ?? '#818cf8' }} /> {g.symbol} <span className={g.change >= 0 ? 'chat-good' : 'chat-bad'}>{`${g.change >= 0 ? '+' : ''}${g.change.toFixed(2)}%`}</span>
          </button>
        ))}
      </div>
      <div className="chat-chart__foot">{tr(chatText.charts.comparisonFooter, undefined, language)}</div>
    </div>
  );
}

function CorrelationCard({ matrix, action }: { matrix: CorrelationMatrix; action: React.ReactNode }) {
  const language = useLanguage();
  const days = matrix.periodDays;
  return (
    <div className="chat-chart chat-card" data-testid="chat-correlation">
      <div className="chat-chart__head">
        <span className="chat-chart__title">{tr(chatText.charts.correlation, undefined, language)}</span>
        {days !== undefined && <span className="chat-muted">{tr(chatText.charts.lookback, { n: days }, language)}</span>}
        {action}
      </div>
      <div className="chat-scroll-x">
        <table className="chat-matrix">
          <thead>
            <tr>
              <th />
              {matrix.symbols.map((s) => (
                <th key={s}>{s}</th>
              ))}
            </tr>
          </thead>
          <tbody>
            {matrix.symbols.map((row, i) => (
              <tr key={row}>
                <th>{row}</th>
                {matrix.symbols.map((col, j) => {
                  if (i === j) {
                    return (
                      <td key={col} style={{ background: '#e5e7eb', color: '#374151' }} title={`${row}: 1.00`}>
                        1.00
                      </td>
                    );
                  }
                  const value = matrix.matrix[i][j];
                  const colour = value === null ? null : correlationColour(value);
                  return (
                    <td
                      key={col}
                      style={colour ? { background: colour.background, color: colour.text } : undefined}
                      title={`${row} vs ${col}: ${formatCorrelation(value)}${days !== undefined ? ` (${days}d)` : ''}`}
                    >
                      {formatCorrelation(value)}
                    </td>
                  );
                })}
              </tr>
            ))}
          </tbody>
        </table>
      </div>
      {(matrix.mostPositive.length > 0 || matrix.mostNegative.length > 0) && (
        <div className="chat-notable">
          {[
            [chatText.charts.mostPositive, matrix.mostPositive],
            [chatText.charts.mostNegative, matrix.mostNegative],
          ].map(([label, pairs]) => (
            <div key={tr(label as typeof chatText.charts.mostPositive, undefined, 'en')}>
              <b>{tr(label as typeof chatText.charts.mostPositive, undefined, language)}</b>
              {(pairs as CorrelationMatrix['mostPositive']).map((p) => (
                <div key={`${p.a}/${p.b}`}>
                  {p.a} / {p.b} {formatCorrelation(p.correlation)}
                </div>
              ))}
            </div>
          ))}
        </div>
      )}
      <div className="chat-chart__foot">{tr(chatText.charts.correlationFooter, { n: matrix.symbols.length }, language)}</div>
    </div>
  );
}

function ComparisonTableCard({ table, action }: { table: ComparisonTable; action: React.ReactNode }) {
  const language = useLanguage();
  const [sort, setSort] = useState<{ key: string; descending: boolean } | null>(null);
  const rows = sort ? sortRows(table.rows, sort.key, sort.descending) : table.rows;
  const marks = useMemo(() => Object.fromEntries(table.columns.map((key) => [key, extremes(table.rows, key)])), [table]);
  return (
    <div className="chat-chart chat-card" data-testid="chat-comparison-table">
      <div className="chat-chart__head">
        <span className="chat-chart__title">{tr(chatText.charts.comparisonTable, undefined, language)}</span>
        <span className="chat-muted">{tr(chatText.charts.tableSummary, { assets: table.rows.length, metrics: table.columns.length }, language)}</span>
        {action}
      </div>
      <div className="chat-scroll-x">
        <table className="chat-table">
          <thead>
            <tr>
              <th className="chat-sticky">{tr(chatText.charts.symbol, undefined, language)}</th>
              {table.columns.map((key) => (
                <th key={key}>
                  <button type="button" onClick={() => setSort((s) => ({ key, descending: s?.key === key ? !s.descending : true }))}>
                    {table.labels[key]}
                    {sort?.key === key ? (sort.descending ? ' ▼' : ' ▲') : ''}
                  </button>
                </th>
              ))}
            </tr>
          </thead>
          <tbody>
            {rows.map((row) => (
              <tr key={row.symbol}>
                <th className="chat-sticky">{row.symbol}</th>
                {table.columns.map((key) => {
                  const value = row.metrics[key];
                  const mark = marks[key];
                  return (
                    <td key={key}>
                      {formatMetric(key, value)}
                      {mark && value === mark.best && <span className="chat-good"> ▲</span>}
                      {mark && value === mark.worst && <span className="chat-bad"> ▼</span>}
                    </td>
                  );
                })}
              </tr>
            ))}
          </tbody>
        </table>
      </div>
      <div className="chat-chart__foot">{tr(chatText.charts.tableFooter, undefined, language)}</div>
    </div>
  );
}
