// The words of the heatmaps, in both languages.
export const HEATMAP_TEXT = {
  market: { en: 'Market:', es: 'Mercado:' },
  loading: { en: 'Loading…', es: 'Cargando…' },
  loadingSector: { en: 'Loading sector heatmap…', es: 'Cargando mapa de sectores…' },
  loadingCrypto: { en: 'Loading crypto heatmap…', es: 'Cargando mapa cripto…' },
  unavailable: { en: 'Heatmap data unavailable', es: 'Datos del mapa no disponibles' },
  notLoaded: { en: '{label} constituents not loaded', es: 'Componentes de {label} no cargados' },
  tryLater: { en: 'Try again later', es: 'Inténtalo más tarde' },
  failed: { en: 'Heatmap unavailable — {error}', es: 'Mapa no disponible — {error}' },
  cryptoUnavailable: { en: 'Crypto heatmap unavailable', es: 'Mapa cripto no disponible' },
  noCrypto: { en: 'No crypto data available', es: 'No hay datos cripto disponibles' },
  topByCap: { en: 'Top {n} by market cap', es: 'Top {n} por capitalización' },
  proxy: { en: 'mcap proxy', es: 'mcap aproximada' },
  proxyTip: {
    en: 'Tile size = price × volume proxy. Real market-cap backfill is in progress; ordering between mega-caps and low-volume large-caps may be off.',
    es: 'Tamaño = aproximación precio × volumen. La carga de capitalizaciones reales está en curso; el orden entre megacapitalizaciones y grandes empresas de poco volumen puede no ser exacto.',
  },
  mixed: { en: 'mixed', es: 'mixta' },
  mixedCoverage: { en: 'mixed ({c}%)', es: 'mixta ({c}%)' },
  mixedCoverageTip: { en: '{c}% real market cap, {p}% proxy. Backfill ongoing.', es: '{c}% capitalización real, {p}% aproximada. Carga en curso.' },
  mixedTip: {
    en: "Most tiles use real market-cap data; a few illiquid issuers still fall back to a price × volume proxy until tomorrow's backfill picks them up.",
    es: 'La mayoría de las casillas usan capitalización real; algunos emisores poco líquidos usan aún la aproximación precio × volumen hasta la carga de mañana.',
  },
  heatmapTab: { en: 'Heatmap', es: 'Mapa de calor' },
  cryptoTab: { en: 'Crypto Heatmap', es: 'Mapa cripto' },
  screenerTab: { en: 'Screener', es: 'Screener' },
  calendarTab: { en: 'Calendar', es: 'Calendario' },
  forexTab: { en: 'Forex Rates', es: 'Tipos de cambio' },
};

/** The markets of the sector heatmap; a further market needs only a line here. */
export const SECTOR_MARKETS = [{ id: 'sp500', label: 'S&P 500' }] as const;
