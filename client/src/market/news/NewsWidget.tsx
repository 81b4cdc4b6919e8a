// "News Feed": the overview's headlines, or a filtered feed when a filter is on, with a seven-day
// sentiment strip above. Headlines and names are text; links leave through the shared helper.
import { useEffect, useMemo, useRef, useState } from 'react';
import { apiClient, pick, say, useLanguage, type Language } from '../../core';
import { formatAge, openOutsideLink, withQuery } from '../../ui';
import { useAssetStore } from '../../watchlists';
import { classifyNewsTicker } from '../data/symbols';
import { openAsset } from '../dashboard/openAsset';
import { useDashboardStore, useDashboardSubscription } from '../dashboard/useDashboardStore';
import { CADENCES } from '../refresh/cadences';
import { usePoller } from '../refresh/poller';
import { filterActive, GICS_SECTORS, newsFeedPath, readNews, readTimeline, timelineBars, UNFILTERED_LIMIT, type NewsItem, type Sentiment, type TimelineDay, type Tier } from './newsLogic';
import { NEWS_TEXT } from './texts';
import { useNewsFiltersStore } from './useNewsFiltersStore';
import '../market.css';

type T = (pair: { en: string; es: string }) => string;

function useWatchlistSymbols(): string[] {
  const list = useAssetStore((s) => s.watchlist);
  const key = [...new Set((list ?? []).map((a) => a.symbol))].sort().join(',');
  return useMemo(() => (key ? key.split(',') : []), [key]);
}

export default function NewsWidget() {
  const language = useLanguage();
  const t: T = (pair) => pick(pair, language);
  useDashboardSubscription();
  const overviewNews = useDashboardStore((s) => s.data?.news);
  const filters = useNewsFiltersStore();
  const symbols = useWatchlistSymbols();
  const active = filterActive(filters);
  const path = active ? newsFeedPath(filters, symbols) : null;
  const [filtered, setFiltered] = useState<{ path: string; items: NewsItem[]; error: string | null } | null>(null);

  // One request whenever a filter or the watchlist changes; an answer for older choices is dropped.
  useEffect(() => {
    if (!path) return;
    let current = true;
    apiClient.get<{ news?: unknown }>(path).then(
      (body) => current && setFiltered({ path, items: readNews(body?.news), error: null }),
      (error: unknown) => current && setFiltered({ path, items: [], error: error instanceof Error && error.message ? error.message : '' }),
    );
    return () => {
      current = false;
    };
  }, [path]);

  const items = active ? (filtered?.path === path ? filtered.items : []) : readNews(overviewNews).slice(0, UNFILTERED_LIMIT);
  const loadingFiltered = active && path !== null && filtered?.path !== path;
  const answered = active && path !== null && filtered?.path === path;
  const failed = answered ? filtered!.error : null;
  const emptyWatchlist = active && filters.watchlistOnly && symbols.length === 0;

  return (
    <div className="mkt-widget" data-testid="news-widget">
      <SentimentStrip symbols={symbols} t={t} language={language} />
      <FilterBar t={t} active={active} />
      {active && (
        <div className="mkt-note" data-testid="news-status">
          {loadingFiltered && t(NEWS_TEXT.loadingFiltered)}
          {failed !== null && <span className="mkt-down">{failed || t(NEWS_TEXT.failed)}</span>}
          {answered &&
            failed === null &&
            say(items.length === 1 ? NEWS_TEXT.showingOne : NEWS_TEXT.showingMany, { n: items.length }, language) +
              (filters.watchlistOnly ? say(NEWS_TEXT.watchlistSuffix, { n: symbols.length }, language) : '')}
        </div>
      )}
      <div className="mkt-widget__body">
        {items.length === 0 && !loadingFiltered ? (
          <div className="mkt-empty">{t(emptyWatchlist ? NEWS_TEXT.emptyWatchlist : active ? NEWS_TEXT.noneFiltered : NEWS_TEXT.none)}</div>
        ) : (
          items.map((item) => <NewsRow key={item.id} item={item} t={t} language={language} />)
        )}
      </div>
    </div>
  );
}

function FilterBar({ t, active }: { t: T; active: boolean }) {
  const f = useNewsFiltersStore();
  const [open, setOpen] = useState(false);
  const menu = useRef<HTMLDivElement>(null);
  useEffect(() => {
    if (!open) return;
    const close = (e: MouseEvent) => !menu.current?.contains(e.target as Node) && setOpen(false);
    document.addEventListener('mousedown', close);
    return () => document.removeEventListener('mousedown', close);
  }, [open]);
  const sentiments: Array<[Sentiment, { en: string; es: string }]> = [
    ['all', NEWS_TEXT.all],
    ['bullish', NEWS_TEXT.bullish],
    ['neutral', NEWS_TEXT.neutral],
    ['bearish', NEWS_TEXT.bearish],
  ];
  return (
    <div className="mkt-toolbar" data-testid="news-filters">
      <button type="button" className={`mkt-tab${f.watchlistOnly ? ' mkt-tab--on' : ''}`} aria-pressed={f.watchlistOnly} title={t(NEWS_TEXT.watchlistOnlyTip)} onClick={() => f.setWatchlistOnly(!f.watchlistOnly)}>
        {t(NEWS_TEXT.watchlistOnly)}
      </button>
      <span className="mkt-note">|</span>
      {sentiments.map(([value, label]) => (
        <button key={value} type="button" className={`mkt-tab${f.sentiment === value ? ' mkt-tab--on' : ''}`} aria-pressed={f.sentiment === value} onClick={() => f.setSentiment(value)}>
          {t(label)}
        </button>
      ))}
      <span className="mkt-note">|</span>
      {([1, 2, 3] as Tier[]).map((tier) => (
        <button
          key={tier}
          type="button"
          className={`mkt-tab${f.sourceTiers.includes(tier) ? ' mkt-tab--on' : ''}`}
          aria-pressed={f.sourceTiers.includes(tier)}
          title={t(NEWS_TEXT.tierTips[tier - 1])}
          onClick={() => f.toggleTier(tier)}
        >
          <span className={`mkt-dot mkt-dot--6 mkt-news__tier--${tier}`} /> {say(NEWS_TEXT.tier, { n: tier })}
        </button>
      ))}
      <span className="mkt-note">|</span>
      <div className="mkt-news__sectors" ref={menu}>
        <button type="button" className={`mkt-tab${f.sectors.length ? ' mkt-tab--on' : ''}`} aria-expanded={open} onClick={() => setOpen(!open)}>
          {t(NEWS_TEXT.sectors)}
          {f.sectors.length ? ` ${f.sectors.length}` : ''}
        </button>
        {open && (
          <div className="mkt-menu mkt-news__menu" role="group" aria-label={t(NEWS_TEXT.gics)}>
            <div className="mkt-menu__title">{t(NEWS_TEXT.gics)}</div>
            {GICS_SECTORS.map((sector) => (
              <label key={sector} className="mkt-menu__item">
                <input type="checkbox" checked={f.sectors.includes(sector)} onChange={() => f.toggleSector(sector)} /> {sector}
              </label>
            ))}
          </div>
        )}
      </div>
      {active && (
        <button type="button" className="mkt-tab" title={t(NEWS_TEXT.clearTip)} onClick={f.clear}>
          {t(NEWS_TEXT.clear)}
        </button>
      )}
    </div>
  );
}

const BAND_TEXT = { bullish: NEWS_TEXT.bullish, bearish: NEWS_TEXT.bearish, neutral: NEWS_TEXT.neutral } as const;

function NewsRow({ item, t, language }: { item: NewsItem; t: T; language: Language }) {
  const age = item.createdAt ? Date.parse(item.createdAt) : NaN;
  return (
    <div className="mkt-news__row" data-testid="news-item" role="link" tabIndex={0} onClick={() => void openOutsideLink(item.url)} onKeyDown={(e) => e.key === 'Enter' && void openOutsideLink(item.url)}>
      <div className="mkt-news__headline">{item.headline}</div>
      <div className="mkt-news__meta">
        <span>{item.source}</span>
        {item.tier !== null && (
          <span className={`mkt-chip mkt-news__badge--${item.tier}`} title={say(NEWS_TEXT.sourceTier, { n: item.tier }, language)}>
            {`T${item.tier}`}
          </span>
        )}
        {/* Ages are read once per redraw; the overview's own refresh redraws the list. */}
        <span className="mkt-muted">{Number.isFinite(age) ? formatAge(Math.max(0, nowMs() - age), language) : ''}</span>
        {item.band && (
          <span className={`mkt-news__band mkt-news__band--${item.band}`}>
            <span className="mkt-dot mkt-dot--6" /> {t(BAND_TEXT[item.band])}
          </span>
        )}
        {item.symbols.slice(0, 3).map((symbol) => (
          <button
            key={symbol}
            type="button"
            className="mkt-chip mkt-news__chip"
            onClick={(e) => {
              e.stopPropagation();
              openAsset(symbol, symbol, classifyNewsTicker(symbol));
            }}
          >
            {symbol}
          </button>
        ))}
      </div>
    </div>
  );
}

const nowMs = () => Date.now();

function SentimentStrip({ symbols, t, language }: { symbols: string[]; t: T; language: Language }) {
  const [days, setDays] = useState<TimelineDay[] | null>(null);
  const [hover, setHover] = useState<number | null>(null);
  const key = symbols.join(',');
  const load = () => {
    apiClient.get(withQuery('/news/sentiment-timeline', [['symbols', key], ['days', 7]])).then(
      (body) => setDays(readTimeline(body)),
      () => setDays([]),
    );
  };
  // At mount and whenever the watchlist's symbols change, then every five minutes while shown.
  useEffect(load, [key]);
  usePoller(CADENCES.newsSentiment, load);

  if (days === null) {
    return (
      <div className="mkt-news__strip mkt-note">
        {t(NEWS_TEXT.timelineLoading)} {t(NEWS_TEXT.loading)}
      </div>
    );
  }
  if (days.length === 0) return null;
  const bars = timelineBars(days);
  const total = days.reduce((n, d) => n + d.count, 0);
  const dayText = (d: TimelineDay) => {
    const date = new Date(`${d.date}T12:00:00Z`).toLocaleDateString(language === 'es' ? 'es-ES' : 'en-US', { weekday: 'short', day: 'numeric', timeZone: 'UTC' });
    return say(d.count === 1 ? NEWS_TEXT.dayOne : NEWS_TEXT.dayMany, { date, n: d.count }, language) + (d.count ? say(NEWS_TEXT.avg, { avg: d.avgSentiment.toFixed(2) }, language) : '');
  };
  const shown = hover === null ? null : days[hover];
  return (
    <div className="mkt-news__strip" data-testid="news-timeline">
      <span className="mkt-note">
        {say(NEWS_TEXT.timeline, { n: days.length }, language)} {shown ? dayText(shown) : t(NEWS_TEXT.hover)}
      </span>
      <svg viewBox="0 0 100 32" preserveAspectRatio="none" className="mkt-news__svg" role="img" aria-label={say(NEWS_TEXT.timelineLabel, { days: days.length, total }, language)}>
        <line x1={4} x2={96} y1={16} y2={16} stroke="currentColor" strokeOpacity={0.25} strokeWidth={0.3} />
        {bars.map((bar, i) => (
          <rect
            key={days[i].date}
            x={bar.x}
            y={bar.y}
            width={bar.width}
            height={bar.height}
            className={`mkt-news__bar--${bar.tone}`}
            opacity={hover !== null && hover !== i ? 0.55 : 1}
            onMouseEnter={() => setHover(i)}
            onMouseLeave={() => setHover(null)}
          >
            <title>{dayText(days[i])}</title>
          </rect>
        ))}
      </svg>
    </div>
  );
}
