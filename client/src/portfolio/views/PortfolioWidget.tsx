// The dashboard's compact portfolio: total value, today's move, a small ring and the five largest
// holdings. It reads the holdings list once when it mounts for a full account.
import { useEffect, useMemo, useState } from 'react';
import { useAuthStore } from '../../account';
import { pick, say, useLanguage } from '../../core';
import { formatMoney, formatSignedPercent } from '../../ui';
import { useLayoutStore, type WidgetBodyProps } from '../../workspace';
import { assetColour, signedMoney, toneOf } from '../model/headline';
import { largestFive, widgetFigures, type WidgetFigures } from '../model/widget';
import { portfolioApi } from '../state/stores';
import { PF_TEXT as T } from '../texts';
import { Donut } from './Donut';
import { percent } from './format';
import { openHoldingAsset } from './openAsset';
import './portfolio.css';

type Load = { kind: 'loading' } | { kind: 'failed' } | { kind: 'ready'; figures: WidgetFigures };

export default function PortfolioWidget(_props: WidgetBodyProps) {
  const language = useLanguage();
  const userId = useAuthStore((s) => (s.isAuthenticated && !s.isGuest && s.user ? s.user.id : null));
  const [answer, setAnswer] = useState<{ userId: string; load: Load } | null>(null);
  // An answer for another account (before a sign-out) counts as still loading.
  const load = useMemo<Load>(() => (answer && answer.userId === userId ? answer.load : { kind: 'loading' }), [answer, userId]);

  useEffect(() => {
    if (!userId) return;
    let live = true;
    (async () => {
      const found = (await portfolioApi.defaultPortfolio()) as { id?: unknown } | null;
      const id = found?.id;
      if (typeof id !== 'string' && typeof id !== 'number') throw new Error('no portfolio');
      return widgetFigures(await portfolioApi.holdings(String(id)));
    })()
      .then((figures) => live && setAnswer({ userId, load: { kind: 'ready', figures } }))
      .catch(() => live && setAnswer({ userId, load: { kind: 'failed' } }));
    return () => {
      live = false;
    };
  }, [userId]);

  const slices = useMemo(() => {
    if (load.kind !== 'ready' || load.figures.value === 0) return [];
    const { holdings, value } = load.figures;
    return holdings.filter((h) => h.value > 0).map((h) => ({ symbol: h.symbol, assetType: h.assetType, value: h.value, share: (h.value / value) * 100, colour: assetColour(h.assetType) }));
  }, [load]);

  if (!userId) return <p className="pf-widget pf-muted">{pick(T.widget.signIn, language)}</p>;
  if (load.kind === 'loading') return <p className="pf-widget pf-muted">{pick(T.widget.loading, language)}</p>;
  if (load.kind === 'failed') return <p className="pf-widget pf-error">{pick(T.widget.failed, language)}</p>;
  const { figures } = load;
  const { top, more } = largestFive(figures.holdings);
  const openPanel = () => useLayoutStore.getState().openPortfolioTab();
  return (
    <div className="pf-widget" data-testid="pf-widget">
      {figures.holdings.length === 0 ? (
        <p className="pf-muted">{pick(T.widget.empty, language)}</p>
      ) : (
        <>
          <div className="pf-widget__head">
            <Donut slices={slices} size={64} />
            <div>
              <span className="pf-muted">{pick(T.widget.totalValue, language)}</span>
              <div className="pf-widget__total" data-testid="pf-widget-total">
                {formatMoney(figures.value)}
              </div>
              <div className={`pf-tone--${toneOf(figures.dayChange)}`}>
                {signedMoney(figures.dayChange)} ({formatSignedPercent(figures.dayPercent)})
              </div>
            </div>
          </div>
          <ul className="pf-widget__list">
            {top.map((h) => (
              <li key={h.symbol}>
                <button
                  type="button"
                  onClick={() => openHoldingAsset(h.symbol, undefined, h.assetType)}
                >
                  <span className="pf-dot" style={{ background: assetColour(h.assetType) }} aria-hidden />
                  <b>{h.symbol}</b>
                  <span>{percent(figures.value ? (h.value / figures.value) * 100 : 0)}</span>
                  <span className={`pf-tone--${toneOf(h.dayPercent)}`}>{formatSignedPercent(h.dayPercent)}</span>
                </button>
              </li>
            ))}
          </ul>
          {more > 0 && <p className="pf-muted">{say(T.widget.more, { n: more }, language)}</p>}
        </>
      )}
      <button type="button" className="pf-link" onClick={openPanel}>
        {pick(T.widget.viewAll, language)}
      </button>
    </div>
  );
}
