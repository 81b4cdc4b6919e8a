// The panel's headline: total value with its flash, today's and the total profit and loss, the live
// badge, the portfolio name and the age of the figures.
import { Plus, RefreshCw } from 'lucide-react';
import { pick, say, useLanguage } from '../../core';
import { formatAge, formatMoney, formatSignedPercent, useNow } from '../../ui';
import { signedMoney, toneOf, type Headline } from '../model/headline';
import { portfolioStore, usePortfolioStore } from '../state/stores';
import { PF_TEXT as T } from '../texts';
import { useFlash } from './hooks';

const AGE_STYLE = { largest: 'm', rounding: 'floor' } as const;
export const AGE_TICK_MS = 5000;

export function Header({ figures, name }: { figures: Headline; name: string }) {
  const language = useLanguage();
  const lastRefresh = usePortfolioStore((s) => s.lastRefresh);
  const now = useNow(AGE_TICK_MS);
  const flash = useFlash(figures.value);
  const age = lastRefresh === null ? null : formatAge(now - lastRefresh, language, AGE_STYLE);
  return (
    <header className="pf-header">
      <div className="pf-header__main">
        <div className={`pf-total${flash ? ` pf-flash--${flash}` : ''}`} data-testid="pf-total">
          {formatMoney(figures.value)}
        </div>
        <div className="pf-header__lines">
          <span className={`pf-tone--${toneOf(figures.dayPnl)}`} data-testid="pf-today">
            {pick(T.header.today, language)} {signedMoney(figures.dayPnl)} ({formatSignedPercent(figures.dayPercent)})
          </span>
          <span className="pf-muted">|</span>
          <span className={`pf-tone--${toneOf(figures.pnl)}`} data-testid="pf-total-pnl">
            {pick(T.header.total, language)} {signedMoney(figures.pnl)} ({formatSignedPercent(figures.totalReturnPercent)})
          </span>
        </div>
      </div>
      <div className="pf-header__side">
        <span className="pf-live">
          <span className="pf-live__dot" aria-hidden /> {pick(T.header.live, language)}
        </span>
        <span className="pf-header__name">{name}</span>
        {age && (
          <span className="pf-muted" data-testid="pf-updated">
            {say(T.header.updated, { age }, language)}
          </span>
        )}
        <button type="button" className="pf-icon" title={pick(T.header.refresh, language)} aria-label={pick(T.header.refresh, language)} onClick={() => void portfolioStore.getState().refresh()}>
          <RefreshCw size={13} aria-hidden />
        </button>
        <button type="button" className="btn btn--primary btn--small" onClick={() => portfolioStore.getState().setAddModalOpen(true)}>
          <Plus size={12} aria-hidden /> {pick(T.header.addHolding, language)}
        </button>
      </div>
    </header>
  );
}
