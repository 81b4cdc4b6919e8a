// The panel's refresh: positions every 30 s, recent trades every 60 s, summary and metrics every 5 min.
// A tick while the page is hidden is skipped; when it shows again all four loads run at once. The timers
// stop when the panel closes or the active portfolio changes.
import { useEffect } from 'react';
import { botStore } from '../state/stores';

export const POSITIONS_MS = 30_000;
export const TRADES_MS = 60_000;
export const SUMMARY_MS = 300_000;

const hidden = () => typeof document !== 'undefined' && document.visibilityState === 'hidden';

export function useBotTimers(portfolioId: string | null): void {
  useEffect(() => {
    if (!portfolioId) return;
    const store = () => botStore.getState();
    void store().refreshActive();
    const every = (ms: number, run: () => void) =>
      setInterval(() => {
        if (!hidden()) run();
      }, ms);
    const timers = [
      every(POSITIONS_MS, () => void store().loadPositions(portfolioId)),
      every(TRADES_MS, () => void store().loadRecentTrades(portfolioId)),
      every(SUMMARY_MS, () => {
        void store().loadSummary(portfolioId);
        void store().loadMetrics(portfolioId);
      }),
    ];
    const onVisible = () => {
      if (!hidden()) void store().refreshActive();
    };
    document.addEventListener('visibilitychange', onVisible);
    return () => {
      timers.forEach(clearInterval);
      document.removeEventListener('visibilitychange', onVisible);
    };
  }, [portfolioId]);
}
