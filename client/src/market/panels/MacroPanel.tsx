// "Macro — World At A Glance": the US yield curve, currencies, commodities, volatility and crypto.
import { pick, useLanguage } from '../../core';
import { CADENCES } from '../refresh/cadences';
import { PanelFooter, PanelStates, Spark } from './PanelParts';
import { panelPrice, signedPercent } from './panelFormats';
import { PANEL_TEXT } from './texts';
import { usePanelPoll } from './usePanelPoll';
import { validateMacro, type MacroDashboard, type Quote } from './validate';
import '../market.css';

type T = (pair: { en: string; es: string }) => string;

function QuoteRow({ q }: { q: Quote }) {
  return (
    <div className="mkt-panel__quote">
      <span className="mkt-panel__label">{q.label}</span>
      <span className="mkt-mono">
        {panelPrice(q.price)}
        {q.unit && <span className="mkt-muted"> {q.unit}</span>}
      </span>
      <Spark values={q.spark5d} up={q.changePct >= 0} />
      <span className={`mkt-mono ${q.changePct >= 0 ? 'mkt-up' : 'mkt-down'}`}>{signedPercent(q.changePct)}</span>
    </div>
  );
}

function YieldCurve({ curve, t }: { curve: MacroDashboard['yieldCurve']; t: T }) {
  const known = (curve?.tenors ?? []).map((x, i) => ({ ...x, i })).filter((x) => x.yield !== null) as Array<{ label: string; yield: number; i: number }>;
  if (!curve || known.length === 0) return <div className="mkt-muted">{t(PANEL_TEXT.macro.unavailableShort)}</div>;
  const n = curve.tenors.length;
  const lo = Math.min(...known.map((k) => k.yield)) - 0.1;
  const hi = Math.max(...known.map((k) => k.yield)) + 0.1;
  const x = (i: number) => 6 + (n > 1 ? (i / (n - 1)) * 88 : 44);
  const y = (v: number) => 100 - ((v - lo) / (hi - lo)) * 100;
  const colour = curve.inverted ? '#ef4444' : '#22c55e';
  return (
    <>
      <div className="mkt-panel__tenors">
        {curve.tenors.map((tenor, i) => (
          <div key={`${tenor.label}-${i}`}>
            <div className="mkt-muted">{tenor.label}</div>
            <div className="mkt-mono">{tenor.yield === null ? '—' : `${tenor.yield.toFixed(2)}%`}</div>
          </div>
        ))}
      </div>
      <svg className="mkt-panel__curve" viewBox="0 0 100 100" preserveAspectRatio="none" aria-hidden="true">
        <polyline points={known.map((k) => `${x(k.i)},${y(k.yield)}`).join(' ')} fill="none" stroke={colour} strokeWidth="1.5" vectorEffect="non-scaling-stroke" />
      </svg>
      {curve.spread2s10s !== null && (
        <div className="mkt-note" data-testid="macro-spread">
          {t(PANEL_TEXT.macro.spread)}{' '}
          <b className={curve.inverted ? 'mkt-down' : 'mkt-up'}>
            {`${curve.spread2s10s >= 0 ? '+' : '-'}${Math.abs(Math.round(curve.spread2s10s * 100))} bps`}
          </b>
          {curve.inverted && <span className="mkt-badge mkt-down"> {t(PANEL_TEXT.macro.inv)}</span>}
        </div>
      )}
    </>
  );
}

export default function MacroPanel() {
  const language = useLanguage();
  const t: T = (pair) => pick(pair, language);
  const load = usePanelPoll('/macro/dashboard', validateMacro, CADENCES.macroDashboard);
  return (
    <PanelStates testId="macro-panel" load={load} unavailable={PANEL_TEXT.macro.unavailable}>
      {(m) => (
        <>
          <div className="mkt-widget__body mkt-panel__grid mkt-panel__grid--5">
            <section className="mkt-panel__tile" data-testid="macro-curve">
              <h4>{t(PANEL_TEXT.macro.curve)}</h4>
              <YieldCurve curve={m.yieldCurve} t={t} />
            </section>
            <section className="mkt-panel__tile" data-testid="macro-fx">
              <h4>{t(PANEL_TEXT.macro.fx)}</h4>
              {m.fx.map((q) => <QuoteRow key={q.symbol || q.label} q={q} />)}
            </section>
            <section className="mkt-panel__tile" data-testid="macro-commodities">
              <h4>{t(PANEL_TEXT.macro.commodities)}</h4>
              {m.commodities.map((q) => <QuoteRow key={q.symbol || q.label} q={q} />)}
            </section>
            <section className="mkt-panel__tile" data-testid="macro-vol">
              <h4>{t(PANEL_TEXT.macro.vol)}</h4>
              {(['vix', 'move'] as const).map((key) => {
                const v = m.vol[key];
                return (
                  <div key={key} className="mkt-panel__quote">
                    <span className="mkt-panel__label">{key.toUpperCase()}</span>
                    <span className="mkt-mono">{v ? v.price.toFixed(2) : '—'}</span>
                    <span className={`mkt-mono ${v && v.changePct >= 0 ? 'mkt-up' : 'mkt-down'}`}>{v ? signedPercent(v.changePct) : '—'}</span>
                  </div>
                );
              })}
            </section>
            <section className="mkt-panel__tile" data-testid="macro-crypto">
              <h4>{t(PANEL_TEXT.macro.crypto)}</h4>
              {m.crypto.map((q) => <QuoteRow key={q.symbol || q.label} q={q} />)}
            </section>
          </div>
          <PanelFooter asOf={m.asOf} error={load.error} staleStyle="reason" ageEveryMs={5_000} />
        </>
      )}
    </PanelStates>
  );
}
