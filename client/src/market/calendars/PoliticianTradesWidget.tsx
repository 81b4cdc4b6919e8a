// "Politician Trades": disclosed trades by members of Congress, from the overview or, when it has
// none, merged from a few large stocks' own lists.
import { useEffect, useMemo, useState } from 'react';
import { apiClient, pick, say, useLanguage } from '../../core';
import { ageOf, formatAge, withQuery, useNow } from '../../ui';
import { onActivateKey, openAsset } from '../dashboard/openAsset';
import { useDashboardStore, useDashboardSubscription } from '../dashboard/useDashboardStore';
import { FALLBACK_LIMIT, FALLBACK_SYMBOLS, filingDelay, filterTrades, mergeTrades, PAGE_SIZE, partyLetter, readTrades, tradeAction, type PoliticianTrade } from './politicians';
import { CAL_TEXT } from './texts';
import '../market.css';

const PARTY_CLASS = { D: 'mkt-party--d', R: 'mkt-party--r', I: 'mkt-party--i', '?': 'mkt-party--x' } as const;
const DELAY_CLASS = { prompt: 'mkt-up', late: 'mkt-gold', overdue: 'mkt-down' } as const;
const ACTION_CLASS = { bought: 'mkt-up', sold: 'mkt-down', exchanged: 'mkt-muted' } as const;

/** Every fallback list asked at once; the ones that answer are merged, and only a total failure fails. */
async function loadFallback(): Promise<PoliticianTrade[]> {
  const answers = await Promise.allSettled(FALLBACK_SYMBOLS.map((s) => apiClient.get<unknown>(withQuery(`/stocks/${s}/politician-trades`, { limit: FALLBACK_LIMIT }))));
  const lists = answers.flatMap((a) => (a.status === 'fulfilled' ? [readTrades(a.value)] : []));
  if (lists.length === 0) throw new Error('no list answered');
  return mergeTrades(lists);
}

export default function PoliticianTradesWidget() {
  useDashboardSubscription();
  const language = useLanguage();
  const t = (pair: { en: string; es: string }) => pick(pair, language);
  const hasOverview = useDashboardStore((s) => s.data !== null && s.data !== undefined);
  const overviewRaw = useDashboardStore((s) => s.data?.politicianTrades);
  const overviewTrades = useMemo(() => mergeTrades([readTrades(overviewRaw)]), [overviewRaw]);
  const needFallback = hasOverview && overviewTrades.length === 0;
  const [fallback, setFallback] = useState<{ trades: PoliticianTrade[] | null; failed: boolean }>({ trades: null, failed: false });
  const [query, setQuery] = useState('');
  const [pages, setPages] = useState(1);
  const now = useNow(60_000);

  useEffect(() => {
    if (!needFallback) return;
    let current = true;
    loadFallback().then(
      (trades) => current && setFallback({ trades, failed: false }),
      () => current && setFallback({ trades: null, failed: true }),
    );
    return () => {
      current = false;
    };
  }, [needFallback]);

  const all = overviewTrades.length ? overviewTrades : (fallback.trades ?? []);
  const filtered = filterTrades(all, query);
  const shown = filtered.slice(0, pages * PAGE_SIZE);
  const loading = !hasOverview || (needFallback && fallback.trades === null && !fallback.failed);

  return (
    <div className="mkt-widget" data-testid="politician-trades">
      <div className="mkt-toolbar">
        <input
          className="mkt-input"
          value={query}
          placeholder={t(CAL_TEXT.politicians.filter)}
          aria-label={t(CAL_TEXT.politicians.filter)}
          onChange={(e) => {
            setQuery(e.target.value);
            setPages(1);
          }}
        />
      </div>
      <div className="mkt-widget__body">
        {loading ? (
          <div className="mkt-empty">{t(CAL_TEXT.politicians.loading)}</div>
        ) : needFallback && fallback.failed ? (
          <div className="mkt-empty mkt-down">{t(CAL_TEXT.politicians.failed)}</div>
        ) : shown.length === 0 ? (
          <div className="mkt-empty">{t(query.trim() ? CAL_TEXT.politicians.noMatch : CAL_TEXT.politicians.none)}</div>
        ) : (
          <>
            {shown.map((trade, i) => {
              const letter = partyLetter(trade.party);
              const action = tradeAction(trade.type);
              const delay = filingDelay(trade);
              const age = ageOf(trade.transactionDate ? `${trade.transactionDate.slice(0, 10)}T12:00:00Z` : null, now);
              const open = () => trade.ticker && openAsset(trade.ticker, trade.assetName ?? undefined, 'STOCK');
              return (
                <div key={`${trade.politician}-${trade.ticker}-${trade.transactionDate}-${i}`} className="mkt-trade" role="button" tabIndex={0} data-testid="politician-trade" onClick={open} onKeyDown={onActivateKey(open)}>
                  <span className={`mkt-party ${PARTY_CLASS[letter]}`}>{letter}</span>
                  <div className="mkt-trade__who">
                    <div>{trade.politician}</div>
                    <div className="mkt-muted">{trade.chamber ?? ''}</div>
                  </div>
                  <div className="mkt-trade__what">
                    <span className={ACTION_CLASS[action]}>{t(CAL_TEXT.politicians[action])}</span> <b className="mkt-mono">{trade.ticker ?? '—'}</b>
                    <div className="mkt-muted">{trade.amount ?? ''}</div>
                  </div>
                  <div className="mkt-trade__when">
                    <div className="mkt-muted">{age === null ? '' : formatAge(age, language)}</div>
                    {delay && (
                      <div
                        className={DELAY_CLASS[delay.band]}
                        data-testid="filing-delay"
                        data-band={delay.band}
                        title={say(CAL_TEXT.politicians.filedTip, { n: delay.days, d: trade.disclosureDate ?? '' }, language)}
                      >
                        {say(CAL_TEXT.politicians.filed, { n: delay.days }, language)}
                      </div>
                    )}
                  </div>
                </div>
              );
            })}
            {filtered.length > shown.length && (
              <button type="button" className="mkt-tab" onClick={() => setPages((p) => p + 1)}>
                {say(CAL_TEXT.politicians.more, { n: filtered.length - shown.length }, language)}
              </button>
            )}
          </>
        )}
      </div>
    </div>
  );
}
