// The "Global Markets" widget: every region (or every exchange) with its state, countdown and local
// clock; a star puts a region in the Dashboard's strip or takes it out.
import { useState } from 'react';
import { ChevronDown, ChevronRight, Star } from 'lucide-react';
import { KEYS, pick, readText, useLanguage, writeText, type Language } from '../../core';
import { countdownText, statusLabel, statusTone, TONE_COLOURS } from './presentation';
import { REGION_CODES, type ExchangeHours, type RegionCode } from './regionsCalendar';
import { sessionStatus } from './session';
import { HOURS_TEXT, REGION_NAMES } from './texts';
import { clockIn } from './timeZones';
import { useClock, useRegionsCalendar } from './useMarketClock';
import { useVisibleRegionsStore } from './visibleRegions';
import '../market.css';

type Mode = 'regions' | 'exchanges';

export const readMode = (stored: string | null): Mode => (stored === 'exchanges' ? 'exchanges' : 'regions');

const isRegionCode = (code: string): code is RegionCode => (REGION_CODES as readonly string[]).includes(code);

function Status({ hours, now, language }: { hours: Omit<ExchangeHours, 'label' | 'shortLabel'>; now: number; language: Language }) {
  const state = sessionStatus(hours.openUtcMinutes, hours.closeUtcMinutes, hours.timezone, hours.todayHoliday, now);
  return (
    <>
      <span className="mkt-dot mkt-dot--7" style={{ background: TONE_COLOURS[statusTone(state)] }} />
      <span className="mkt-gm__label" data-status={state.status}>{statusLabel(state, language)}</span>
      <span className="mkt-gm__countdown">{countdownText(state, 'widget', language)}</span>
    </>
  );
}

export default function GlobalMarketsWidget() {
  const language = useLanguage();
  const now = useClock();
  const load = useRegionsCalendar();
  const [mode, setModeState] = useState<Mode>(() => readMode(readText(KEYS.marketsWidgetMode)));
  const [expanded, setExpanded] = useState<Set<string>>(() => new Set());
  const visible = useVisibleRegionsStore((s) => s.regions);
  const toggleRegion = useVisibleRegionsStore((s) => s.toggle);
  const setMode = (next: Mode) => {
    setModeState(next);
    writeText(KEYS.marketsWidgetMode, next);
  };

  let body;
  if (load.state === 'loading') body = <div className="mkt-empty">{pick(HOURS_TEXT.loading, language)}</div>;
  else if (load.state === 'failed') body = <div className="mkt-empty">{pick(HOURS_TEXT.unavailable, language)}</div>;
  else if (mode === 'regions') {
    body = (
      <ul className="mkt-gm__list">
        {load.calendar.regions.map((region) => {
          const open = expanded.has(region.code);
          const shown = isRegionCode(region.code) && visible.includes(region.code);
          return (
            <li key={region.code} data-testid={`gm-region-${region.code}`}>
              <div className="mkt-gm__row">
                <button
                  type="button"
                  className="mkt-gm__expand"
                  aria-expanded={open}
                  onClick={() =>
                    setExpanded((set) => {
                      const next = new Set(set);
                      if (open) next.delete(region.code);
                      else next.add(region.code);
                      return next;
                    })
                  }
                >
                  {open ? <ChevronDown size={12} aria-hidden /> : <ChevronRight size={12} aria-hidden />}
                  <b>{region.code}</b>
                  <span className="mkt-gm__name">{isRegionCode(region.code) ? pick(REGION_NAMES[region.code], language) : region.code}</span>
                </button>
                <Status hours={region} now={now} language={language} />
                {isRegionCode(region.code) && (
                  <button
                    type="button"
                    className={`mkt-icon-btn ${shown ? 'mkt-star--on' : ''}`}
                    title={pick(shown ? HOURS_TEXT.hideFromBar : HOURS_TEXT.showInBar, language)}
                    aria-label={pick(shown ? HOURS_TEXT.hideFromBar : HOURS_TEXT.showInBar, language)}
                    aria-pressed={shown}
                    onClick={() => isRegionCode(region.code) && toggleRegion(region.code)}
                  >
                    <Star size={12} aria-hidden fill={shown ? 'currentColor' : 'none'} />
                  </button>
                )}
              </div>
              {open && (
                <ul className="mkt-gm__exchanges">
                  {region.exchanges.map((ex) => (
                    <li key={ex.code} className="mkt-gm__exchange">
                      <b>{ex.shortLabel}</b>
                      <span className="mkt-gm__name">{ex.label}</span>
                      <Status hours={ex} now={now} language={language} />
                      <span className="mkt-mono">{clockIn(now, ex.timezone)}</span>
                    </li>
                  ))}
                </ul>
              )}
            </li>
          );
        })}
      </ul>
    );
  } else {
    body = (
      <div className="mkt-gm__grid">
        {load.calendar.regions.flatMap((region) =>
          region.exchanges.map((ex) => {
            const state = sessionStatus(ex.openUtcMinutes, ex.closeUtcMinutes, ex.timezone, ex.todayHoliday, now);
            return (
              <div key={`${region.code}-${ex.code}`} className="mkt-gm__cell">
                <div>
                  <b>{ex.shortLabel}</b> <span className="mkt-dot mkt-dot--7" style={{ background: TONE_COLOURS[statusTone(state)] }} />{' '}
                  <span className="mkt-mono">{clockIn(now, ex.timezone)}</span>
                </div>
                <div className="mkt-muted">{ex.label}</div>
                <div className="mkt-gm__countdown">{countdownText(state, 'widget', language)}</div>
              </div>
            );
          }),
        )}
      </div>
    );
  }

  return (
    <div className="mkt-widget" data-testid="global-markets">
      <div className="mkt-toolbar">
        <button type="button" className={`mkt-tab ${mode === 'regions' ? 'mkt-tab--on' : ''}`} title={pick(HOURS_TEXT.regionsTip, language)} onClick={() => setMode('regions')}>
          {pick(HOURS_TEXT.regions, language)}
        </button>
        <button type="button" className={`mkt-tab ${mode === 'exchanges' ? 'mkt-tab--on' : ''}`} title={pick(HOURS_TEXT.exchangesTip, language)} onClick={() => setMode('exchanges')}>
          {pick(HOURS_TEXT.exchanges, language)}
        </button>
      </div>
      <div className="mkt-widget__body">{body}</div>
    </div>
  );
}
