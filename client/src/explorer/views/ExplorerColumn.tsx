// The Explorer column: header, navigation, recently viewed assets, the symbol search with class
// filters, the top movers per class, and the watchlist section at the foot. While it is shown the
// watchlists and open movers refresh every 30 seconds, hidden window or not.
import { Suspense, useEffect, useRef, type ReactNode } from 'react';
import { Bitcoin, ChevronDown, ChevronRight, DollarSign, LayoutDashboard, LineChart, PanelLeftClose, Search, Settings, Wallet, X } from 'lucide-react';
import { AiPortfolioButton } from '../../bot';
import { fill, pick, platformFlags, say, useLanguage } from '../../core';
import type { AssetClass } from '../../market';
import { Spinner } from '../../ui';
import { openAsset, useAssetStore, WatchlistSection } from '../../watchlists';
import { useLayoutStore, useWindowEvent } from '../../workspace';
import { MIN_QUERY, MOVER_CLASSES } from '../state/createExplorerStore';
import { explorerStore, useExplorerStore } from '../state/useExplorerStore';
import { EX_TEXT as T } from '../texts';
import { AssetRow } from './AssetRow';
import '../explorer.css';

export const REFRESH_MS = 30_000;
export const SEARCH_DELAY_MS = 300;
const RECENT_CHIPS = 8;

const FILTERS: Array<[AssetClass | null, keyof typeof T.filters]> = [
  [null, 'all'],
  ['STOCK', 'stocks'],
  ['CRYPTO', 'crypto'],
  ['FOREX', 'forex'],
  ['COMMODITY', 'cmd'],
];
const SIZE_HINT: Record<string, string> = { STOCK: '33K', CRYPTO: '24K', FOREX: '50K', COMMODITY: '41' };
const ICONS: Record<string, ReactNode> = {
  STOCK: <LineChart size={12} aria-hidden />,
  CRYPTO: <Bitcoin size={12} aria-hidden />,
  FOREX: <DollarSign size={12} aria-hidden />,
};

/** The 30-second refresh of the lists and the open movers, for as long as the column is shown. */
function useExplorerRefresh(): void {
  useEffect(() => {
    const timer = setInterval(() => {
      void explorerStore.getState().refreshCategories();
      void useAssetStore.getState().refreshPrices();
    }, REFRESH_MS);
    return () => clearInterval(timer);
  }, []);
}

function SearchField() {
  const language = useLanguage();
  const query = useExplorerStore((s) => s.searchQuery);
  const field = useRef<HTMLInputElement>(null);
  const timer = useRef<ReturnType<typeof setTimeout> | null>(null);
  useEffect(() => () => void (timer.current && clearTimeout(timer.current)), []);
  useWindowEvent('vexa:focus-search', () => {
    if (!field.current) return false;
    field.current.focus();
    field.current.select();
  });
  const keys = platformFlags.isMac ? '⌘+F' : 'Ctrl+F';
  return (
    <div className="ex-search">
      <Search size={12} aria-hidden />
      <input
        ref={field}
        value={query}
        placeholder={fill(pick(T.searchPlaceholder, language), { keys })}
        onChange={(e) => {
          explorerStore.getState().setSearchQuery(e.target.value);
          if (timer.current) clearTimeout(timer.current);
          timer.current = setTimeout(() => void explorerStore.getState().runSearch(), SEARCH_DELAY_MS);
        }}
        onKeyDown={(e) => {
          if (e.key === 'Escape' && query) {
            e.stopPropagation();
            explorerStore.getState().clearSearch();
          }
        }}
        data-testid="explorer-search"
      />
      {query && (
        <button
          type="button"
          className="wl-icon"
          title={say(T.clearSearch, undefined, language)}
          aria-label={say(T.clearSearch, undefined, language)}
          onClick={() => {
            if (timer.current) clearTimeout(timer.current);
            explorerStore.getState().clearSearch();
            field.current?.focus();
          }}
        >
          <X size={12} aria-hidden />
        </button>
      )}
    </div>
  );
}

function Results() {
  const language = useLanguage();
  const query = useExplorerStore((s) => s.searchQuery);
  const results = useExplorerStore((s) => s.searchResults);
  const loading = useExplorerStore((s) => s.searchLoading);
  return (
    <div className="ex-block" data-testid="explorer-results">
      <h3 className="ex-heading">
        {say(T.results, undefined, language)} {loading && <Spinner size={10} />}
      </h3>
      {!loading && results.length === 0 ? (
        <p className="wl-muted ex-note">{fill(pick(T.noResults, language), { query: query.trim() })}</p>
      ) : (
        results.map((asset) => <AssetRow key={`${asset.type}-${asset.symbol}`} asset={asset} />)
      )}
    </div>
  );
}

function Movers() {
  const language = useLanguage();
  const categories = useExplorerStore((s) => s.categories);
  return (
    <div className="ex-block" data-testid="explorer-movers">
      <h3 className="ex-heading">{say(T.topMovers, undefined, language)}</h3>
      {MOVER_CLASSES.map((type) => {
        const category = categories[type];
        return (
          <div key={type}>
            <button type="button" className="ex-category" onClick={() => explorerStore.getState().toggleCategory(type)} data-testid={`explorer-category-${type}`}>
              {category.expanded ? <ChevronDown size={12} aria-hidden /> : <ChevronRight size={12} aria-hidden />}
              {ICONS[type]}
              <span>{say(T.categories[type], undefined, language)}</span>
              <span className="wl-muted ex-hint">{SIZE_HINT[type]}</span>
              {category.loading && <Spinner size={10} />}
            </button>
            {category.expanded &&
              (category.items.length === 0 && !category.loading ? (
                <p className="wl-muted ex-note">{say(T.noData, undefined, language)}</p>
              ) : (
                category.items.map((asset, i) => <AssetRow key={`${asset.symbol}-${i}`} asset={asset} />)
              ))}
          </div>
        );
      })}
    </div>
  );
}

export default function ExplorerColumn() {
  const language = useLanguage();
  const query = useExplorerStore((s) => s.searchQuery);
  const filter = useExplorerStore((s) => s.activeFilter);
  const recent = useAssetStore((s) => s.recentlyViewed);
  const searching = query.trim().length >= MIN_QUERY;
  useExplorerRefresh();
  const layout = useLayoutStore.getState;
  const hideKeys = platformFlags.isMac ? '⌘B' : 'Ctrl+B';

  return (
    <div className="ex-column" data-testid="explorer">
      <header className="ex-head">
        <h2>{say(T.title, undefined, language)}</h2>
        <button type="button" className="wl-icon" title={say(T.settings, undefined, language)} aria-label={say(T.settings, undefined, language)} onClick={() => layout().openSettingsTab()}>
          <Settings size={13} aria-hidden />
        </button>
        <button
          type="button"
          className="wl-icon"
          title={fill(pick(T.hide, language), { keys: hideKeys })}
          aria-label={fill(pick(T.hide, language), { keys: hideKeys })}
          onClick={() => layout().toggleSidebar()}
        >
          <PanelLeftClose size={13} aria-hidden />
        </button>
      </header>
      <nav className="ex-nav">
        <button type="button" onClick={() => layout().openDashboardTab()}>
          <LayoutDashboard size={12} aria-hidden /> {say(T.dashboard, undefined, language)}
        </button>
        <button type="button" onClick={() => layout().openPortfolioTab()}>
          <Wallet size={12} aria-hidden /> {say(T.portfolio, undefined, language)}
        </button>
        <AiPortfolioButton />
      </nav>
      {recent.length > 0 && !searching && (
        <div className="ex-recent" data-testid="explorer-recent">
          <span className="wl-muted">{say(T.recent, undefined, language)}</span>
          {recent.slice(0, RECENT_CHIPS).map((asset) => (
            <button key={asset.symbol} type="button" className="ex-chip" onClick={() => openAsset(asset)}>
              {asset.symbol}
            </button>
          ))}
        </div>
      )}
      <SearchField />
      {searching && (
        <div className="ex-filters" role="group">
          {FILTERS.map(([value, key]) => (
            <button
              key={key}
              type="button"
              className={`ex-chip${filter === value ? ' ex-chip--on' : ''}`}
              aria-pressed={filter === value}
              onClick={() => explorerStore.getState().setActiveFilter(value)}
            >
              {say(T.filters[key], undefined, language)}
            </button>
          ))}
        </div>
      )}
      <div className="ex-middle">{searching ? <Results /> : <Movers />}</div>
      <Suspense fallback={<Spinner size={12} />}>
        <WatchlistSection />
      </Suspense>
    </div>
  );
}
