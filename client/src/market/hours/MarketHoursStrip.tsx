// First line of the Dashboard: every shown region's trading state with a countdown, and the menu
// that picks the regions.
import { Fragment, useCallback, useRef, useState } from 'react';
import { SlidersHorizontal } from 'lucide-react';
import { pick, useLanguage } from '../../core';
import { useDismiss } from '../../ui';
import { countdownText, statusLabel, statusTone, TONE_COLOURS } from './presentation';
import { REGION_CODES } from './regionsCalendar';
import { sessionStatus } from './session';
import { HOURS_TEXT, REGION_NAMES } from './texts';
import { useClock, useRegionsCalendar } from './useMarketClock';
import { useVisibleRegionsStore } from './visibleRegions';
import '../market.css';

export function MarketHoursStrip() {
  const language = useLanguage();
  const now = useClock();
  const load = useRegionsCalendar();
  const visible = useVisibleRegionsStore((s) => s.regions);
  const toggle = useVisibleRegionsStore((s) => s.toggle);
  const [menuOpen, setMenuOpen] = useState(false);
  const menuRef = useRef<HTMLDivElement>(null);
  const close = useCallback(() => setMenuOpen(false), []);
  useDismiss(menuOpen, menuRef, close);

  const regions =
    load.state === 'ready'
      ? REGION_CODES.filter((code) => visible.includes(code))
          .map((code) => load.calendar.regions.find((r) => r.code === code))
          .filter((r) => r !== undefined)
      : [];

  return (
    <div className="mkt-strip" data-testid="market-hours-strip">
      <div className="mkt-strip__line">
        {load.state !== 'ready' ? (
          <span className="mkt-muted">{pick(HOURS_TEXT.loadingMarkets, language)}</span>
        ) : (
          regions.map((region, i) => {
            const state = sessionStatus(region.openUtcMinutes, region.closeUtcMinutes, region.timezone, region.todayHoliday, now);
            return (
              <Fragment key={region.code}>
                {i > 0 && <span className="mkt-strip__sep">·</span>}
                <span className="mkt-strip__region" data-testid={`strip-region-${region.code}`} data-status={state.status}>
                  <span className="mkt-dot mkt-dot--7" style={{ background: TONE_COLOURS[statusTone(state)] }} />
                  <b>{region.code}</b> {statusLabel(state, language)} <span className="mkt-strip__sep">·</span>{' '}
                  <span className="mkt-strip__countdown">{countdownText(state, 'strip', language)}</span>
                </span>
              </Fragment>
            );
          })
        )}
      </div>
      <div className="mkt-strip__menu" ref={menuRef}>
        <button
          type="button"
          className="mkt-icon-btn"
          title={pick(HOURS_TEXT.visibleMarkets, language)}
          aria-label={pick(HOURS_TEXT.visibleMarkets, language)}
          aria-expanded={menuOpen}
          onClick={() => setMenuOpen((o) => !o)}
        >
          <SlidersHorizontal size={13} aria-hidden />
        </button>
        {menuOpen && (
          <div className="mkt-menu" role="menu">
            <div className="mkt-menu__title">{pick(HOURS_TEXT.visibleMarkets, language)}</div>
            {REGION_CODES.map((code) => (
              <label key={code} className="mkt-menu__item">
                <input
                  type="checkbox"
                  checked={visible.includes(code)}
                  disabled={visible.length === 1 && visible.includes(code)}
                  onChange={() => toggle(code)}
                />
                <b>{code}</b> {pick(REGION_NAMES[code], language)}
              </label>
            ))}
          </div>
        )}
      </div>
    </div>
  );
}
