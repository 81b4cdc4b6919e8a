// "Earnings Calendar": the week's (or next week's, or today's) reports from the market overview,
// as day groups or one table, with a selection that Analyze hands to a new chat tab.
import { useEffect, useMemo } from 'react';
import { X } from 'lucide-react';
import { pick, say, useLanguage } from '../../core';
import { Spinner } from '../../ui';
import { useChatStore } from '../../assistant';
import { useLayoutStore } from '../../workspace';
import { useDashboardStore } from '../dashboard/useDashboardStore';
import { openAsset } from '../dashboard/openAsset';
import {
  AMC,
  analyzeRequest,
  BMO,
  countsByDate,
  groupByDate,
  isPastDay,
  localDateText,
  noonUtc,
  periodWeekdays,
  readReports,
  visibleReports,
  type EarningsReport,
  type SortColumn,
} from './earningsLogic';
import { DEFAULT_FILTERS, useEarningsCalendarStore } from './useEarningsCalendarStore';
import { EARNINGS_TEXT } from './texts';
import '../market.css';

type T = (pair: { en: string; es: string }) => string;

function analyze(selected: string[]) {
  const request = analyzeRequest(selected);
  if (!request) return;
  const layout = useLayoutStore.getState();
  if (layout.chatCollapsed) layout.toggleChat();
  const chat = useChatStore.getState();
  chat.newTab();
  for (const symbol of request.symbols) chat.addContext({ symbol, type: 'STOCK', name: symbol });
  void chat.sendMessage(request.label, request.label, request.prompt);
  useEarningsCalendarStore.getState().clearSelection();
}

const shortDay = (date: string) => new Date(noonUtc(date)).toLocaleDateString('en-US', { weekday: 'short', month: 'short', day: 'numeric', timeZone: 'UTC' }).replace(',', '');
const shortDate = (date: string) => new Date(noonUtc(date)).toLocaleDateString('en-US', { month: 'short', day: 'numeric', timeZone: 'UTC' });

export default function EarningsCalendarPanel() {
  const language = useLanguage();
  const t: T = (pair) => pick(pair, language);
  const data = useDashboardStore((s) => s.data);
  const loading = useDashboardStore((s) => s.loading);
  const state = useEarningsCalendarStore();
  const hasData = Boolean(data);

  useEffect(() => {
    if (!hasData && !useDashboardStore.getState().loading) void useDashboardStore.getState().fetchDashboard();
  }, [hasData]);

  const all = useMemo(() => readReports(data?.earningsCalendar), [data]);
  // The period follows the day the panel is drawn on; the overview's own updates redraw it.
  const now = useMemo(() => new Date(), [data, state.period]); // eslint-disable-line react-hooks/exhaustive-deps
  const { rows, periodTotal } = useMemo(() => visibleReports(all, state, now), [all, state, now]);
  const counts = useMemo(() => countsByDate(all), [all]);

  if (!data) return loading ? <div className="mkt-empty"><Spinner size={16} /></div> : null;

  const today = localDateText(now);
  const weekdays = periodWeekdays(state.period, now);
  const selected = state.selectedSymbols;
  const filtersSet = state.filters.time !== 'all' || state.filters.hasEstimates || state.filters.search !== '';
  const periods = [
    ['today', EARNINGS_TEXT.today],
    ['this-week', EARNINGS_TEXT.thisWeek],
    ['next-week', EARNINGS_TEXT.nextWeek],
  ] as const;

  return (
    <div className="mkt-earn" data-testid="earnings-panel">
      <div className="mkt-toolbar">
        {(['week', 'table'] as const).map((v) => (
          <button key={v} type="button" className={`mkt-tab${state.view === v ? ' mkt-tab--on' : ''}`} onClick={() => state.setView(v)}>
            {t(v === 'week' ? EARNINGS_TEXT.week : EARNINGS_TEXT.table)}
          </button>
        ))}
        <span className="mkt-note">|</span>
        {periods.map(([p, label]) => (
          <button key={p} type="button" className={`mkt-tab${state.period === p ? ' mkt-tab--on' : ''}`} onClick={() => state.setPeriod(p)}>
            {t(label)}
          </button>
        ))}
        {state.view === 'week' && state.period !== 'today' && (
          <span className="mkt-earn__days" data-testid="earnings-days">
            <button type="button" className={`mkt-tab${state.selectedDay === null ? ' mkt-tab--on' : ''}`} onClick={() => state.selectDay(null)}>
              {t(EARNINGS_TEXT.all)}
            </button>
            {weekdays.map((day, index) => {
              const n = counts.get(day) ?? 0;
              const classes = ['mkt-tab', state.selectedDay === index ? 'mkt-tab--on' : '', day === today ? 'mkt-earn__today' : '', day < today ? 'mkt-earn__past' : ''];
              return (
                <button key={day} type="button" className={classes.join(' ')} onClick={() => state.selectDay(state.selectedDay === index ? null : index)}>
                  {t(EARNINGS_TEXT.days[index])} <span className={n === 0 ? 'mkt-earn__faint' : ''}>{n}</span>
                </button>
              );
            })}
          </span>
        )}
        <span className="mkt-spacer" />
        {selected.length > 0 && (
          <button type="button" className="mkt-tab mkt-tab--on mkt-earn__analyze" onClick={() => analyze(selected)}>
            {selected.length === 1 ? say(EARNINGS_TEXT.analyzeOne, { symbol: selected[0] }, language) : say(EARNINGS_TEXT.analyzeMany, { n: selected.length }, language)}
          </button>
        )}
        <FiltersToggle t={t} />
        <span className="mkt-note" data-testid="earnings-count">
          {say(EARNINGS_TEXT.reports, { shown: rows.length, total: rows.length !== periodTotal ? ` / ${periodTotal}` : '' }, language)}
        </span>
      </div>
      <FilterBar t={t} filtersSet={filtersSet} />
      <div className="mkt-widget__body">
        {state.view === 'week' ? (
          <WeekView rows={rows} grouped={state.selectedDay === null || state.period === 'today'} now={now} t={t} language={language} />
        ) : (
          <TableView rows={rows} now={now} t={t} />
        )}
      </div>
    </div>
  );
}

function FiltersToggle({ t }: { t: T }) {
  const open = useEarningsCalendarStore((s) => s.filtersOpen);
  return (
    <button type="button" className={`mkt-tab${open ? ' mkt-tab--on' : ''}`} aria-pressed={open} onClick={() => useEarningsCalendarStore.setState({ filtersOpen: !open })}>
      {t(EARNINGS_TEXT.filters)}
    </button>
  );
}

function FilterBar({ t, filtersSet }: { t: T; filtersSet: boolean }) {
  const open = useEarningsCalendarStore((s) => s.filtersOpen);
  const filters = useEarningsCalendarStore((s) => s.filters);
  const { setFilter, clearFilters } = useEarningsCalendarStore.getState();
  if (!open) return null;
  return (
    <div className="mkt-toolbar">
      <input className="mkt-input mkt-earn__search" value={filters.search} placeholder={t(EARNINGS_TEXT.search)} onChange={(e) => setFilter('search', e.target.value)} />
      {filters.search && (
        <button type="button" className="mkt-icon-btn" aria-label={t(EARNINGS_TEXT.clearSearch)} onClick={() => setFilter('search', DEFAULT_FILTERS.search)}>
          <X size={12} aria-hidden />
        </button>
      )}
      {(['all', 'bmo', 'amc'] as const).map((v) => (
        <button key={v} type="button" className={`mkt-tab${filters.time === v ? ' mkt-tab--on' : ''}`} onClick={() => setFilter('time', v)}>
          {t(v === 'all' ? EARNINGS_TEXT.all : v === 'bmo' ? EARNINGS_TEXT.bmo : EARNINGS_TEXT.amc)}
        </button>
      ))}
      <button type="button" className={`mkt-tab${filters.hasEstimates ? ' mkt-tab--on' : ''}`} aria-pressed={filters.hasEstimates} onClick={() => setFilter('hasEstimates', !filters.hasEstimates)}>
        {t(EARNINGS_TEXT.withEstimates)}
      </button>
      {filtersSet && (
        <button type="button" className="mkt-tab" onClick={clearFilters}>
          {t(EARNINGS_TEXT.clear)}
        </button>
      )}
    </div>
  );
}

function SortHead({ column, label, t }: { column: SortColumn; label: { en: string; es: string }; t: T }) {
  const sortCol = useEarningsCalendarStore((s) => s.sortCol);
  const sortDir = useEarningsCalendarStore((s) => s.sortDir);
  const on = sortCol === column;
  return (
    <th className={`mkt-table__sortable${on ? ' mkt-earn__sorted' : ''}`} onClick={() => useEarningsCalendarStore.getState().setSort(column)}>
      {t(label)}
      {on ? (sortDir === 'asc' ? ' ▲' : ' ▼') : ''}
    </th>
  );
}

function ReportRow({ report, now, showDate, nameOpens }: { report: EarningsReport; now: Date; showDate: boolean; nameOpens: boolean }) {
  const language = useLanguage();
  const selected = useEarningsCalendarStore((s) => s.selectedSymbols.includes(report.symbol));
  const open = () => openAsset(report.symbol, report.name ?? report.symbol, 'STOCK');
  const classes = [isPastDay(report.date, now) ? 'mkt-earn__past-row' : '', selected ? 'mkt-earn__selected' : ''].join(' ');
  return (
    <tr className={classes} data-testid="earnings-row" data-symbol={report.symbol}>
      <td>
        <input
          type="checkbox"
          checked={selected}
          aria-label={say(EARNINGS_TEXT.select, { symbol: report.symbol }, language)}
          onChange={() => useEarningsCalendarStore.getState().toggleSymbol(report.symbol)}
        />{' '}
        <button type="button" className={`mkt-earn__symbol${report.epsEstimate === null ? ' mkt-muted' : ''}`} onClick={open}>
          {report.symbol}
        </button>
      </td>
      <td className="mkt-earn__name" onClick={nameOpens ? open : undefined}>
        {report.name ?? '—'}
      </td>
      {showDate && <td>{shortDate(report.date)}</td>}
      <td>{report.time === BMO ? <span className="mkt-chip mkt-earn__bmo">BMO</span> : report.time === AMC ? <span className="mkt-chip mkt-earn__amc">AMC</span> : '—'}</td>
      <td className="mkt-mono">{report.epsEstimate === null ? '—' : `$${report.epsEstimate.toFixed(2)}`}</td>
    </tr>
  );
}

function WeekView({ rows, grouped, now, t, language }: { rows: EarningsReport[]; grouped: boolean; now: Date; t: T; language: 'en' | 'es' }) {
  if (rows.length === 0) return <div className="mkt-empty">{t(EARNINGS_TEXT.noneWeek)}</div>;
  const today = localDateText(now);
  const head = (
    <thead>
      <tr>
        <SortHead column="symbol" label={EARNINGS_TEXT.symbol} t={t} />
        <SortHead column="name" label={EARNINGS_TEXT.company} t={t} />
        <SortHead column="time" label={EARNINGS_TEXT.time} t={t} />
        <SortHead column="epsEstimate" label={EARNINGS_TEXT.epsEst} t={t} />
      </tr>
    </thead>
  );
  return (
    <table className="mkt-table mkt-earn__table">
      {head}
      {grouped ? (
        groupByDate(rows).map((group) => (
          <tbody key={group.date}>
            <tr className={`mkt-earn__group${group.date < today ? ' mkt-earn__past' : ''}`}>
              <th colSpan={4}>
                {shortDay(group.date)} · {say(group.rows.length === 1 ? EARNINGS_TEXT.report : EARNINGS_TEXT.reportsCount, { n: group.rows.length }, language)}
              </th>
            </tr>
            {group.rows.map((r) => (
              <ReportRow key={r.symbol + r.date} report={r} now={now} showDate={false} nameOpens />
            ))}
          </tbody>
        ))
      ) : (
        <tbody>
          {rows.map((r) => (
            <ReportRow key={r.symbol + r.date} report={r} now={now} showDate={false} nameOpens />
          ))}
        </tbody>
      )}
    </table>
  );
}

function TableView({ rows, now, t }: { rows: EarningsReport[]; now: Date; t: T }) {
  if (rows.length === 0) return <div className="mkt-empty">{t(EARNINGS_TEXT.noneTable)}</div>;
  return (
    <table className="mkt-table mkt-earn__table">
      <thead>
        <tr>
          <SortHead column="symbol" label={EARNINGS_TEXT.symbol} t={t} />
          <SortHead column="name" label={EARNINGS_TEXT.company} t={t} />
          <SortHead column="date" label={EARNINGS_TEXT.date} t={t} />
          <SortHead column="time" label={EARNINGS_TEXT.time} t={t} />
          <SortHead column="epsEstimate" label={EARNINGS_TEXT.epsEst} t={t} />
        </tr>
      </thead>
      <tbody>
        {rows.map((r) => (
          <ReportRow key={r.symbol + r.date} report={r} now={now} showDate nameOpens={false} />
        ))}
      </tbody>
    </table>
  );
}
