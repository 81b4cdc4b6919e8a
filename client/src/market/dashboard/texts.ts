// The words of the dashboard's data views, in both languages.
export const DASH_TEXT = {
  refreshing: { en: 'Refreshing...', es: 'Actualizando...' },
  updated: { en: 'Updated {t}', es: 'Actualizado {t}' },
  marketClosed: { en: 'Market closed', es: 'Mercado cerrado' },
  loadingMarketData: { en: 'Loading market data…', es: 'Cargando datos de mercado…' },
  noData: { en: 'No market data yet. It will appear on the next refresh.', es: 'Aún no hay datos de mercado. Aparecerán en la próxima actualización.' },
  loadFailed: {
    en: 'Market data could not be loaded: {error}. It is tried again automatically every 3 minutes.',
    es: 'No se pudieron cargar los datos de mercado: {error}. Se reintenta automáticamente cada 3 minutos.',
  },
  simulated: { en: 'Simulated data', es: 'Datos simulados' },
};
