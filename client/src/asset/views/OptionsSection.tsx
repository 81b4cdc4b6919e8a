// Options flow, dark-pool prints and gamma for a stock, loaded only once the section comes near the
// visible area: the bundle is the panel's most expensive request.
import { useCallback, useEffect, useRef, useState } from 'react';
import { pick, useLanguage } from '../../core';
import type { AssetDescriptor } from '../../market';
import { formatClock, formatFixed, formatGrouped, formatLarge, formatMoney, MISSING } from '../../ui';
import type { BundlePart, OptionsBundle } from '../model/bundle';
import { loadBundle } from '../state/caches';
import { ASSET_TEXT } from '../texts';
import { Section, Stat } from './parts';

const O = ASSET_TEXT.options;

function PartFrame<T>({ title, part, children }: { title: string; part: BundlePart<T>; children: (data: T) => React.ReactNode }) {
  const language = useLanguage();
  return (
    <div className="ast-subpart">
      <h4>{title}</h4>
      {part.available && part.data !== null ? (
        children(part.data)
      ) : (
        <div className="ast-unavailable" data-testid="bundle-part-unavailable">
          {title} {pick({ en: 'unavailable', es: 'no disponible' }, language)} <span className="ast-muted">({part.reason})</span>
        </div>
      )}
    </div>
  );
}

type Outcome = { ok: true; bundle: OptionsBundle } | { ok: false };

export function OptionsSection({ asset, watch = true }: { asset: AssetDescriptor; watch?: boolean }) {
  const language = useLanguage();
  const root = useRef<HTMLDivElement>(null);
  // Where visibility cannot be observed, the section loads at once.
  const [near, setNear] = useState(() => typeof IntersectionObserver === 'undefined');
  const [outcome, setOutcome] = useState<Outcome | null>(null);

  useEffect(() => {
    const node = root.current;
    if (!node || near || !watch) return;
    const observer = new IntersectionObserver(
      (entries) => {
        if (entries.some((e) => e.isIntersecting)) {
          setNear(true);
          observer.disconnect();
        }
      },
      { rootMargin: '200px' },
    );
    observer.observe(node);
    return () => observer.disconnect();
  }, [near, watch]);

  const request = useCallback(
    (force: boolean, live: () => boolean) =>
      loadBundle(asset.symbol, 25, force).then(
        (bundle) => live() && setOutcome({ ok: true, bundle }),
        () => live() && setOutcome({ ok: false }),
      ),
    [asset.symbol],
  );

  useEffect(() => {
    if (!near) return;
    let live = true;
    void request(false, () => live);
    return () => {
      live = false;
    };
  }, [near, request]);

  const retry = () => {
    setOutcome(null);
    void request(true, () => true);
  };

  return (
    <div ref={root}>
      <Section title={pick(O.title, language)} asset={asset} anchor="options" testId="asset-options">
        {!near && <p className="ast-muted">{pick(O.scroll, language)}</p>}
        {near && !outcome && <div className="ast-skeleton" aria-busy="true" />}
        {outcome && !outcome.ok && (
          <div className="ast-unavailable">
            {pick(O.failed, language)} {pick({ en: 'unavailable', es: 'no disponible' }, language)}{' '}
            <button type="button" className="ast-link" onClick={retry}>
              {pick(ASSET_TEXT.retry, language)}
            </button>
          </div>
        )}
        {outcome?.ok && <BundleView bundle={outcome.bundle} />}
      </Section>
    </div>
  );
}

function BundleView({ bundle }: { bundle: OptionsBundle }) {
  const language = useLanguage();
  const money = (v: number | undefined) => formatLarge(v, { prefix: '$' });
  return (
    <>
      <PartFrame title={pick(O.flow, language)} part={bundle.flow}>
        {(rows) =>
          rows.length === 0 ? (
            <p className="ast-muted">{pick(O.noFlow, language)}</p>
          ) : (
            <>
              <div className="ast-small">
                {rows.filter((r) => r.tag === 'sweep').length}
                {pick(O.sweeps, language)}
              </div>
              <table className="ast-table">
                <thead>
                  <tr>
                    <th>{pick(ASSET_TEXT.sections.side, language)}</th>
                    <th>{pick(O.strike, language)}</th>
                    <th>{pick(O.expiry, language)}</th>
                    <th>{pick(O.premium, language)}</th>
                    <th>{pick(ASSET_TEXT.sections.size, language)}</th>
                    <th>{pick(ASSET_TEXT.sections.type, language)}</th>
                  </tr>
                </thead>
                <tbody>
                  {rows.map((r, i) => (
                    <tr key={i}>
                      <td className={r.side === 'call' ? 'ast-up' : r.side === 'put' ? 'ast-down' : undefined}>{r.side.toUpperCase()}</td>
                      <td>{formatFixed(r.strike, 2)}</td>
                      <td>{r.expiry ?? MISSING}</td>
                      <td>{money(r.premium)}</td>
                      <td>{formatGrouped(r.size)}</td>
                      <td>{r.tag ?? MISSING}</td>
                    </tr>
                  ))}
                </tbody>
              </table>
            </>
          )
        }
      </PartFrame>
      <PartFrame title={pick(O.volume, language)} part={bundle.optionsVolume}>
        {(v) => (
          <>
            {v.callPremiumShare !== undefined && (
              <div className="ast-split">
                <span className="ast-split__part ast-split__part--buy" style={{ width: `${v.callPremiumShare * 100}%` }} />
                <span className="ast-split__part ast-split__part--sell" style={{ width: `${(1 - v.callPremiumShare) * 100}%` }} />
              </div>
            )}
            <div className="ast-grid">
              <Stat label={pick(O.callVolume, language)} value={formatGrouped(v.callVolume)} />
              <Stat label={pick(O.putVolume, language)} value={formatGrouped(v.putVolume)} />
              <Stat label={pick(O.callPremium, language)} value={money(v.callPremium)} />
              <Stat label={pick(O.putPremium, language)} value={money(v.putPremium)} />
              <Stat label={pick(O.callOi, language)} value={formatGrouped(v.callOpenInterest)} />
              <Stat label={pick(O.putOi, language)} value={formatGrouped(v.putOpenInterest)} />
              <Stat label={pick(O.avgCall, language)} value={formatGrouped(v.avg30DayCallVolume)} />
              <Stat label={pick(O.avgPut, language)} value={formatGrouped(v.avg30DayPutVolume)} />
              <Stat label={pick(O.ratio, language)} value={<span data-testid="put-call-ratio">{formatFixed(v.putCallRatio, 3)}</span>} />
            </div>
          </>
        )}
      </PartFrame>
      <PartFrame title={pick(O.darkPool, language)} part={bundle.darkpool}>
        {(rows) =>
          rows.length === 0 ? (
            <p className="ast-muted">{pick(O.noPrints, language)}</p>
          ) : (
            <>
              <div className="ast-small">
                {rows.length}
                {pick(O.prints, language)}
              </div>
              <table className="ast-table">
                <thead>
                  <tr>
                    <th>{pick(ASSET_TEXT.sections.time, language)}</th>
                    <th>{pick(ASSET_TEXT.sections.size, language)}</th>
                    <th>{pick(ASSET_TEXT.sections.price, language)}</th>
                    <th>{pick(O.value, language)}</th>
                    <th>{pick(O.venue, language)}</th>
                  </tr>
                </thead>
                <tbody>
                  {rows.map((r, i) => (
                    <tr key={i}>
                      <td>{formatClock(r.executedAt)}</td>
                      <td>{formatGrouped(r.size)}</td>
                      <td>{formatMoney(r.price, 'USD')}</td>
                      <td>{money(r.notional)}</td>
                      <td>{r.venue ?? MISSING}</td>
                    </tr>
                  ))}
                </tbody>
              </table>
            </>
          )
        }
      </PartFrame>
      <PartFrame title={pick(O.gamma, language)} part={bundle.gex}>
        {(g) => (
          <div className="ast-grid">
            <Stat
              label={pick(O.regime, language)}
              value={<span data-testid="gamma-regime">{g.regime === 'unknown' ? MISSING : pick(g.regime === 'long' ? O.long : O.short, language)}</span>}
              tone={g.regime === 'long' ? 'up' : g.regime === 'short' ? 'down' : undefined}
            />
            <Stat label={pick(O.netGamma, language)} value={formatLarge(g.netGamma)} />
            <Stat label={pick(O.callGamma, language)} value={formatLarge(g.callGamma)} />
          </div>
        )}
      </PartFrame>
      <PartFrame title={pick(O.maxPain, language)} part={bundle.maxPain}>
        {(rows) => (
          <table className="ast-table">
            <tbody>
              {rows.slice(0, 6).map((r, i) => (
                <tr key={i}>
                  <td>{r.expiry ?? MISSING}</td>
                  <td>{formatFixed(r.maxPain, 2)}</td>
                  <td className="ast-muted">
                    {formatFixed(r.nextLowerStrike, 2)} – {formatFixed(r.nextUpperStrike, 2)}
                  </td>
                </tr>
              ))}
            </tbody>
          </table>
        )}
      </PartFrame>
    </>
  );
}
