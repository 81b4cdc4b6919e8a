// Texts of the portfolio and bot portfolio views, each with its Spanish twin. Counted words come as
// a "one" and a "many" form for sayCount.
import type { TextTree } from '../core';

export const PORTFOLIO_TEXT = {
  error: {
    auth: {
      title: { en: 'Session expired', es: 'Sesión caducada' },
      body: { en: 'Please reauthenticate to load your portfolio.', es: 'Vuelve a autenticarte para cargar tu cartera.' },
      cta: { en: 'Reauthenticate', es: 'Volver a autenticarte' },
    },
    network: {
      title: { en: "Couldn't load portfolio", es: 'No se pudo cargar la cartera' },
      body: { en: 'Network or server error. Try again.', es: 'Error de red o del servidor. Inténtalo de nuevo.' },
      cta: { en: 'Retry', es: 'Reintentar' },
    },
  },
  empty: {
    title: { en: 'No positions yet', es: 'Aún no tienes posiciones' },
    body: { en: 'Add your first position to track P&L, exposure, and rebalancing.', es: 'Añade tu primera posición para seguir P&L, exposición y rebalanceo.' },
    primary: { en: 'Add position', es: 'Añadir posición' },
    secondary: { en: 'Import from CSV', es: 'Importar desde CSV' },
  },
  brokerage: {
    heading: { en: 'Brokerage & exchanges', es: 'Brókeres y exchanges' },
  },
} satisfies TextTree;

export const BOT_PORTFOLIO_TEXT = {
  panel: {
    nav: { en: 'NAV: ', es: 'NAV: ' },
    cash: { en: 'Cash: ', es: 'Efectivo: ' },
    last: { en: 'Last: ', es: 'Última: ' },
    killed: { en: 'Killed', es: 'Detenido' },
    noPortfolios: { en: 'No portfolios available.', es: 'No hay carteras disponibles.' },
    recentTrades: { en: 'Recent Trades', es: 'Operaciones recientes' },
    positions: { en: 'Positions', es: 'Posiciones' },
  },
  route: {
    overview: { en: 'Overview', es: 'Resumen' },
    planned: { en: 'Planned', es: 'Planificado' },
    trades: { en: 'Trades', es: 'Operaciones' },
    performance: { en: 'Performance', es: 'Rendimiento' },
  },
  positions: {
    loading: { en: 'Loading positions…', es: 'Cargando posiciones…' },
    empty: {
      title: { en: 'No open positions', es: 'No hay posiciones abiertas' },
      body: { en: 'The bot is in cash.', es: 'El bot está en efectivo.' },
    },
    columns: {
      ticker: { en: 'Ticker', es: 'Ticker' },
      qty: { en: 'Qty', es: 'Cant.' },
      entry: { en: 'Entry', es: 'Entrada' },
      current: { en: 'Current', es: 'Actual' },
      pnl: { en: 'P&L', es: 'P&L' },
      weight: { en: 'Weight', es: 'Peso' },
      days: { en: 'Days', es: 'Días' },
    },
  },
  trades: {
    loading: { en: 'Loading trades…', es: 'Cargando operaciones…' },
    empty: {
      title: { en: 'No trades', es: 'No hay operaciones' },
      body: { en: 'No trades match this filter.', es: 'Ninguna operación coincide con este filtro.' },
    },
    filter: {
      all: { en: 'All', es: 'Todas' },
      open: { en: 'Open', es: 'Abiertas' },
      closed: { en: 'Closed', es: 'Cerradas' },
    },
    count: {
      one: { en: 'trade', es: 'operación' },
      many: { en: 'trades', es: 'operaciones' },
    },
    detail: {
      title: { en: 'Trade Detail', es: 'Detalle de la operación' },
      loading: { en: 'Loading…', es: 'Cargando…' },
    },
  },
  tab: {
    title: { en: 'AI Portfolio', es: 'Cartera IA' },
    tooltip: { en: 'AI Portfolio — bot-managed positions', es: 'Cartera IA: posiciones gestionadas por el bot' },
    killTooltip: { en: 'Kill switch active', es: 'Interruptor de parada activo' },
    loadingTooltip: { en: 'Loading', es: 'Cargando' },
    statusTooltip: { en: 'Status: {status}', es: 'Estado: {status}' },
  },
} satisfies TextTree;
