// "Energy Panel — WPSR + NatGas + Spots": spot prices, the weekly petroleum report and gas storage.
import { useState } from 'react';
import { pick, say, useLanguage } from '../../core';
import { CADENCES } from '../refresh/cadences';
import { PanelFooter, PanelStates, Spark } from './PanelParts';
import { panelPrice, signedPercent, storageTone, wpsrTone, wpsrValue } from './panelFormats';
import { PANEL_TEXT } from './texts';
import { usePanelPoll } from './usePanelPoll';
import { validateEnergy, type EnergyDashboard, type WpsrSeries } from './validate';
import '../market.css';

type T = (pair: { en: string; es: string }) => string;
const TONE = { up: 'mkt-up', down: 'mkt-down', flat: 'mkt-flat' } as const;
const signed = (v: number, text: string) => `${v > 0 ? '+' : v < 0 ? '-' : ''}${text.replace(/^-/, '')}`;

function WpsrTile({ s, t }: { s: WpsrSeries; t: T }) {
  const [open, setOpen] = useState(false);
  const tone = wpsrTone(s.id, s.wowDelta);
  return (
    <button type="button" className="mkt-panel__tile mkt-panel__tile--press" data-testid="wpsr-tile" data-series={s.id} data-tone={tone} aria-expanded={open} onClick={() => setOpen((o) => !o)}>
      <div className="mkt-panel__label">{s.label}</div>
      <div className="mkt-mono">
        {s.value === null ? '—' : wpsrValue(s.value)} <span className="mkt-muted">{s.unit}</span>
      </div>
      {s.wowDelta !== null && (
        <div className={`mkt-mono ${TONE[tone]}`}>
          {signed(s.wowDelta, wpsrValue(s.wowDelta))} {s.unit}
          {s.wowDeltaPct !== null && ` (${signedPercent(s.wowDeltaPct)})`}
        </div>
      )}
      {open && (s.history12w ? <Spark values={s.history12w} up={tone !== 'down'} width={120} height={28} /> : <div className="mkt-muted">{t(PANEL_TEXT.energy.history)}</div>)}
    </button>
  );
}

function Natgas({ gas, t, language }: { gas: NonNullable<EnergyDashboard['natgas']>; t: T; language: 'en' | 'es' }) {
  const pctOf = (stocks: number, avg: number | null) => (avg ? (stocks / avg) * 100 : null);
  const l48 = gas.lower48;
  const l48Pct = pctOf(l48.stocks, l48.fiveYearAvg);
  return (
    <section className="mkt-panel__section" data-testid="natgas">
      <h4>{say(PANEL_TEXT.energy.natgas, { date: gas.weekEnded }, language)}</h4>
      <div className="mkt-panel__grid">
        <div className="mkt-panel__tile">
          <div className="mkt-panel__label">{t(PANEL_TEXT.energy.lower48)}</div>
          <div className="mkt-mono">{l48.stocks.toFixed(0)} BCF</div>
          {l48.wowDelta !== null && <div className="mkt-mono">{say(PANEL_TEXT.energy.wow, { delta: signed(l48.wowDelta, l48.wowDelta.toFixed(0)) }, language)}</div>}
          {l48.fiveYearAvg !== null && <div className="mkt-muted">{say(PANEL_TEXT.energy.fiveYear, { avg: l48.fiveYearAvg.toFixed(0) }, language)}</div>}
          {l48Pct !== null && <div className={`mkt-mono ${TONE[storageTone(l48Pct)]}`}>{say(PANEL_TEXT.energy.ofFiveYear, { pct: l48Pct.toFixed(1) }, language)}</div>}
        </div>
        {gas.regions.map((r) => {
          const pct = pctOf(r.stocks, r.fiveYearAvg);
          return (
            <div key={r.id} className="mkt-panel__tile" data-testid="natgas-region" data-region={r.id}>
              <div className="mkt-panel__label">{r.label}</div>
              <div className="mkt-mono">{r.stocks.toFixed(0)} BCF</div>
              {r.wowDelta !== null && (
                <div className="mkt-mono">
                  {t(PANEL_TEXT.energy.wowShort)} {signed(r.wowDelta, r.wowDelta.toFixed(0))}
                </div>
              )}
              {pct !== null && (
                <div className={`mkt-mono ${TONE[storageTone(pct)]}`} data-tone={storageTone(pct)} title={t(PANEL_TEXT.energy.natgasTip)}>
                  {pct.toFixed(1)}%
                </div>
              )}
              <Spark values={r.history52w ?? []} up width={80} height={18} emptyText={PANEL_TEXT.energy.no52w} emptyTip={PANEL_TEXT.energy.no52w} />
            </div>
          );
        })}
      </div>
    </section>
  );
}

export default function EnergyPanel() {
  const language = useLanguage();
  const t: T = (pair) => pick(pair, language);
  const load = usePanelPoll('/eia/dashboard', validateEnergy, CADENCES.energyPanel);
  return (
    <PanelStates testId="energy-panel" load={load} unavailable={PANEL_TEXT.energy.unavailable}>
      {(e) => (
        <>
          <div className="mkt-widget__body">
            <section className="mkt-panel__section" data-testid="energy-spots">
              {e.spots.length === 0 ? (
                <div className="mkt-muted">{t(PANEL_TEXT.energy.spotsUnavailable)}</div>
              ) : (
                <div className="mkt-panel__grid">
                  {e.spots.map((q) => (
                    <div key={q.symbol || q.label} className="mkt-panel__tile">
                      <div className="mkt-panel__label">{q.label}</div>
                      <div className="mkt-mono">
                        {panelPrice(q.price)} {q.unit && <span className="mkt-muted">{q.unit}</span>}
                      </div>
                      <div className={`mkt-mono ${q.changePct >= 0 ? 'mkt-up' : 'mkt-down'}`}>{signedPercent(q.changePct)}</div>
                      <Spark values={q.spark5d} up={q.changePct >= 0} />
                    </div>
                  ))}
                </div>
              )}
            </section>
            {e.petroleum ? (
              <section className="mkt-panel__section" data-testid="wpsr">
                <h4>{say(PANEL_TEXT.energy.wpsr, { date: e.petroleum.weekEnded }, language)}</h4>
                <div className="mkt-panel__grid">
                  {e.petroleum.series.map((s) => (
                    <WpsrTile key={s.id} s={s} t={t} />
                  ))}
                </div>
              </section>
            ) : (
              <div className="mkt-muted mkt-panel__section">{t(PANEL_TEXT.energy.wpsrUnavailable)}</div>
            )}
            {e.natgas ? <Natgas gas={e.natgas} t={t} language={language} /> : <div className="mkt-muted mkt-panel__section">{t(PANEL_TEXT.energy.natgasUnavailable)}</div>}
          </div>
          <PanelFooter
            asOf={e.asOf}
            error={load.error}
            staleStyle="plain"
            ageEveryMs={30_000}
            extra={e.vendorFallback ? <span className="mkt-gold">{t(PANEL_TEXT.energy.vendorFallback)}</span> : undefined}
          />
        </>
      )}
    </PanelStates>
  );
}
