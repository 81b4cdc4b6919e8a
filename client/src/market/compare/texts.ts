// The words of Quick Compare, in both languages.
export const COMPARE_TEXT = {
  price: { en: 'Price', es: 'Precio' },
  returnMode: { en: '% Return', es: '% Rentabilidad' },
  add: { en: 'Add', es: 'Añadir' },
  max: { en: 'Max 4 assets', es: 'Máximo 4 activos' },
  remove: { en: 'Remove', es: 'Quitar' },
  loading: { en: 'Loading…', es: 'Cargando…' },
  failed: { en: 'Failed to load', es: 'No se pudo cargar' },
  noResults: { en: 'No results', es: 'Sin resultados' },
  search: { en: 'Search symbol or name', es: 'Buscar símbolo o nombre' },
  emptyTitle: { en: 'Pin up to 4 assets to compare', es: 'Fija hasta 4 activos para comparar' },
  emptyText: { en: 'See their performance side-by-side', es: 'Compara su evolución lado a lado' },
};

export const PRESETS = [
  { label: 'AAPL vs MSFT vs GOOGL', type: 'STOCK', symbols: ['AAPL', 'MSFT', 'GOOGL'] },
  { label: 'BTC vs ETH vs SOL', type: 'CRYPTO', symbols: ['BTC/USDT', 'ETH/USDT', 'SOL/USDT'] },
  { label: 'GOLD vs SILVER vs OIL', type: 'COMMODITY', symbols: ['GC=F', 'SI=F', 'CL=F'] },
] as const;

export const SERIES_COLOURS = ['#f2c14e', '#22d3ee', '#a78bfa', '#fb923c'];
