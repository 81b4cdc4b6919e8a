// How often each market view polls, and whether it holds still while the window is hidden. One
// table, so that a cadence changes in one place and the bench can count requests against it.
export interface Cadence {
  intervalMs: number;
  /** A tick that falls while the document is hidden does nothing. */
  pausedWhileHidden: boolean;
}

export const CADENCES = {
  dashboardPrices: { intervalMs: 15_000, pausedWhileHidden: true },
  dashboardOverview: { intervalMs: 180_000, pausedWhileHidden: true },
  movers: { intervalMs: 120_000, pausedWhileHidden: true },
  newsSentiment: { intervalMs: 300_000, pausedWhileHidden: true },
  sectorHeatmap: { intervalMs: 30_000, pausedWhileHidden: true },
  cryptoHeatmap: { intervalMs: 60_000, pausedWhileHidden: false },
  optionsFlow: { intervalMs: 60_000, pausedWhileHidden: true },
  openInterest: { intervalMs: 300_000, pausedWhileHidden: true },
  macroDashboard: { intervalMs: 60_000, pausedWhileHidden: false },
  energyPanel: { intervalMs: 300_000, pausedWhileHidden: false },
  onchainPanel: { intervalMs: 60_000, pausedWhileHidden: false },
  explorer: { intervalMs: 30_000, pausedWhileHidden: false },
  assetOpen: { intervalMs: 30_000, pausedWhileHidden: true },
  assetClosed: { intervalMs: 300_000, pausedWhileHidden: true },
  assetUnknown: { intervalMs: 60_000, pausedWhileHidden: true },
  clock: { intervalMs: 1000, pausedWhileHidden: false },
} as const satisfies Record<string, Cadence>;

export type CadenceName = keyof typeof CADENCES;
