// The words of the flow widgets, in both languages.
import type { TextPair } from '../../core';
import type { ReasonKind } from './envelope';

export type FeedName = 'flow' | 'tide' | 'darkPool' | 'openInterest';

/** The sentence an unavailable feed shows, per feed and reason. */
export const REASON_SENTENCES: Record<FeedName, Record<ReasonKind, TextPair>> = {
  flow: {
    budget: { en: 'Options flow paused — daily data budget reached. Back shortly.', es: 'Flujo de opciones en pausa — se alcanzó el presupuesto diario de datos. Vuelve en breve.' },
    disabled: { en: 'Options flow is currently disabled.', es: 'El flujo de opciones está desactivado.' },
    keyMissing: { en: 'Options flow data source not configured.', es: 'La fuente de datos del flujo de opciones no está configurada.' },
    unreachable: { en: 'Options flow temporarily unreachable. Retrying…', es: 'Flujo de opciones inaccesible por ahora. Reintentando…' },
    temporary: { en: 'Options flow data temporarily unavailable.', es: 'Datos de flujo de opciones no disponibles por ahora.' },
    other: { en: 'Options flow data unavailable.', es: 'Datos de flujo de opciones no disponibles.' },
  },
  tide: {
    budget: { en: 'Market tide paused — daily data budget reached. Back shortly.', es: 'Marea del mercado en pausa — se alcanzó el presupuesto diario de datos. Vuelve en breve.' },
    disabled: { en: 'Market tide is currently disabled.', es: 'La marea del mercado está desactivada.' },
    keyMissing: { en: 'Market tide data source not configured.', es: 'La fuente de datos de la marea del mercado no está configurada.' },
    unreachable: { en: 'Market tide temporarily unreachable. Retrying…', es: 'Marea del mercado inaccesible por ahora. Reintentando…' },
    temporary: { en: 'Market tide data temporarily unavailable.', es: 'Datos de marea del mercado no disponibles por ahora.' },
    other: { en: 'Market tide data unavailable.', es: 'Datos de marea del mercado no disponibles.' },
  },
  darkPool: {
    budget: { en: 'Dark-pool tape paused — daily data budget reached. Back shortly.', es: 'Cinta de dark pools en pausa — se alcanzó el presupuesto diario de datos. Vuelve en breve.' },
    disabled: { en: 'Dark-pool tape is currently disabled.', es: 'La cinta de dark pools está desactivada.' },
    keyMissing: { en: 'Dark-pool data source not configured.', es: 'La fuente de datos de dark pools no está configurada.' },
    unreachable: { en: 'Dark-pool tape temporarily unreachable. Retrying…', es: 'Cinta de dark pools inaccesible por ahora. Reintentando…' },
    temporary: { en: 'Dark-pool data temporarily unavailable.', es: 'Datos de dark pools no disponibles por ahora.' },
    other: { en: 'Dark-pool data unavailable.', es: 'Datos de dark pools no disponibles.' },
  },
  openInterest: {
    budget: { en: 'OI movers paused — daily data budget reached. Back shortly.', es: 'Movimientos de OI en pausa — se alcanzó el presupuesto diario de datos. Vuelve en breve.' },
    disabled: { en: 'OI movers are currently disabled.', es: 'Los movimientos de OI están desactivados.' },
    keyMissing: { en: 'OI change data source not configured.', es: 'La fuente de datos de cambio de OI no está configurada.' },
    unreachable: { en: 'OI movers temporarily unreachable. Retrying…', es: 'Movimientos de OI inaccesibles por ahora. Reintentando…' },
    temporary: { en: 'OI change data temporarily unavailable.', es: 'Datos de cambio de OI no disponibles por ahora.' },
    other: { en: 'OI change data unavailable.', es: 'Datos de cambio de OI no disponibles.' },
  },
};

/** Per feed: the failure text, the short line shown before any success, and the empty text. */
export const FEED_TEXT: Record<FeedName, { failed: TextPair; unavailable: TextPair; empty: TextPair }> = {
  flow: {
    failed: { en: 'Failed to load', es: 'No se pudo cargar' },
    unavailable: { en: 'Options flow unavailable', es: 'Flujo de opciones no disponible' },
    empty: { en: 'No unusual flow', es: 'Sin flujo inusual' },
  },
  tide: {
    failed: { en: 'Failed to load market tide', es: 'No se pudo cargar la marea del mercado' },
    unavailable: { en: 'Market tide unavailable', es: 'Marea del mercado no disponible' },
    empty: { en: 'No market tide data', es: 'Sin datos de marea del mercado' },
  },
  darkPool: {
    failed: { en: 'Failed to load dark-pool prints', es: 'No se pudieron cargar las operaciones de dark pools' },
    unavailable: { en: 'Dark-pool data unavailable', es: 'Datos de dark pools no disponibles' },
    empty: { en: 'No recent dark-pool prints', es: 'Sin operaciones recientes en dark pools' },
  },
  openInterest: {
    failed: { en: 'Failed to load OI movers', es: 'No se pudieron cargar los movimientos de OI' },
    unavailable: { en: 'OI change data unavailable', es: 'Datos de cambio de OI no disponibles' },
    empty: { en: 'No open-interest movers', es: 'Sin movimientos de interés abierto' },
  },
};

export const FLOW_TEXT = {
  retry: { en: 'Retry', es: 'Reintentar' },
  flowHeader: { en: 'Market-wide options flow', es: 'Flujo de opciones de todo el mercado' },
  ticker: { en: 'Ticker', es: 'Ticker' },
  side: { en: 'Side', es: 'Lado' },
  strike: { en: 'Strike', es: 'Strike' },
  expiry: { en: 'Expiry', es: 'Vencimiento' },
  premium: { en: 'Premium', es: 'Prima' },
  type: { en: 'Type', es: 'Tipo' },
  call: { en: 'CALL', es: 'CALL' },
  put: { en: 'PUT', es: 'PUT' },
  tideHeader: { en: 'Net premium flow', es: 'Flujo neto de primas' },
  ticks: { en: ' ticks', es: ' ticks' },
  netNow: { en: 'Net flow (now)', es: 'Flujo neto (ahora)' },
  noData: { en: 'no data', es: 'sin datos' },
  netCall: { en: 'net call', es: 'neto call' },
  netPut: { en: 'net put', es: 'neto put' },
  notEnough: { en: 'Not enough series data to chart', es: 'No hay datos suficientes para el gráfico' },
  callPrem: { en: 'Call prem', es: 'Prima call' },
  putPrem: { en: 'Put prem', es: 'Prima put' },
  peakSwing: { en: 'Peak swing', es: 'Mayor oscilación' },
  size: { en: 'Size', es: 'Tamaño' },
  price: { en: 'Price', es: 'Precio' },
  value: { en: 'Value', es: 'Valor' },
  venue: { en: 'Venue', es: 'Centro' },
  time: { en: 'Time', es: 'Hora' },
  oiDelta: { en: 'OI Δ', es: 'OI Δ' },
  oiTimes: { en: 'OI ×', es: 'OI ×' },
  tags: {
    sweep: { en: 'sweep', es: 'sweep' },
    floor: { en: 'floor', es: 'floor' },
    multi: { en: 'multi', es: 'multi' },
  },
} as const;
