// Every text the Explorer shows, in English and Spanish.
import type { TextTree } from '../core';

export const EX_TEXT = {
  title: { en: 'Explorer', es: 'Explorador' },
  settings: { en: 'Settings', es: 'Ajustes' },
  hide: { en: 'Hide Explorer ({keys})', es: 'Ocultar el explorador ({keys})' },
  dashboard: { en: 'Market Dashboard', es: 'Panel de mercado' },
  portfolio: { en: 'Portfolio', es: 'Cartera' },
  recent: { en: 'Recent', es: 'Recientes' },
  searchPlaceholder: { en: 'Search assets... ({keys})', es: 'Buscar activos... ({keys})' },
  clearSearch: { en: 'Clear search', es: 'Borrar la búsqueda' },
  filters: {
    all: { en: 'All', es: 'Todo' },
    stocks: { en: 'Stocks', es: 'Acciones' },
    crypto: { en: 'Crypto', es: 'Cripto' },
    forex: { en: 'Forex', es: 'Divisas' },
    cmd: { en: 'CMD', es: 'MAT' },
  },
  results: { en: 'Search Results', es: 'Resultados' },
  noResults: { en: 'No results for “{query}”', es: 'Sin resultados para «{query}»' },
  topMovers: { en: 'Top Movers', es: 'Mayores movimientos' },
  categories: {
    STOCK: { en: 'Stocks', es: 'Acciones' },
    CRYPTO: { en: 'Crypto', es: 'Cripto' },
    FOREX: { en: 'Forex', es: 'Divisas' },
    COMMODITY: { en: 'Commodities', es: 'Materias primas' },
  },
  noData: { en: 'No data', es: 'Sin datos' },
  exchange: { en: 'Exchange: {exchange}', es: 'Mercado: {exchange}' },
  quotedIn: { en: 'Quoted in {currency}', es: 'Cotiza en {currency}' },
} satisfies TextTree;
