// The words of the market-hours views, in both languages.
export const HOURS_TEXT = {
  open: { en: 'Open', es: 'Abierto' },
  pre: { en: 'Pre-market', es: 'Preapertura' },
  after: { en: 'After-hours', es: 'Fuera de horario' },
  closed: { en: 'Closed', es: 'Cerrado' },
  holiday: { en: 'Holiday', es: 'Festivo' },
  closedHoliday: { en: 'Closed · {name}', es: 'Cerrado · {name}' },
  stripCloses: { en: 'closes {t}', es: 'cierra en {t}' },
  stripOpens: { en: 'opens {t}', es: 'abre en {t}' },
  widgetCloses: { en: 'Closes in {t}', es: 'Cierra en {t}' },
  widgetOpens: { en: 'Opens in {t}', es: 'Abre en {t}' },
  loadingMarkets: { en: 'Loading markets…', es: 'Cargando mercados…' },
  visibleMarkets: { en: 'Visible markets', es: 'Mercados visibles' },
  loading: { en: 'Loading…', es: 'Cargando…' },
  unavailable: { en: 'Markets data unavailable', es: 'Datos de mercados no disponibles' },
  regions: { en: 'Regions', es: 'Regiones' },
  regionsTip: { en: 'Regions view', es: 'Vista por regiones' },
  exchanges: { en: 'Exchanges', es: 'Bolsas' },
  exchangesTip: { en: 'Exchanges grid', es: 'Cuadrícula de bolsas' },
  hideFromBar: { en: 'Hide from top bar', es: 'Ocultar de la barra superior' },
  showInBar: { en: 'Show in top bar', es: 'Mostrar en la barra superior' },
};

export const REGION_NAMES = {
  US: { en: 'United States', es: 'Estados Unidos' },
  EU: { en: 'Europe', es: 'Europa' },
  AS: { en: 'Asia', es: 'Asia' },
  LA: { en: 'Latin America', es: 'Latinoamérica' },
} as const;
