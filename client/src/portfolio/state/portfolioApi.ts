// The portfolio endpoints. Ids come from the backend, so every path is built from encoded segments.
import { apiPath, withQuery } from '../../ui';

export interface HttpLike {
  get<T = unknown>(path: string): Promise<T>;
  post<T = unknown>(path: string, body?: unknown): Promise<T>;
  patch<T = unknown>(path: string, body?: unknown): Promise<T>;
  delete<T = unknown>(path: string, options?: { body?: unknown }): Promise<T | undefined>;
}

export type Timeframe = '1M' | '1Y' | 'ALL';

export interface NewHolding {
  symbol: string;
  name: string;
  type: string;
  quantity: number;
  /** The holdings route takes the average price under this name (the holding answers with avgCost). */
  avgPrice?: number;
}

export interface HoldingChanges {
  quantity?: number;
  avgCost?: number;
  notes?: string;
}

export interface NewTransaction {
  type: 'BUY' | 'SELL';
  quantity: number;
  price: number;
  /** "YYYY-MM-DD". */
  date: string;
  fees?: number;
  notes?: string;
}

export function createPortfolioApi(http: HttpLike) {
  const holding = (id: string, hid: string, ...rest: string[]) => apiPath('portfolio', id, 'holdings', hid, ...rest);
  return {
    defaultPortfolio: () => http.get('/portfolio/default'),
    portfolio: (id: string) => http.get(apiPath('portfolio', id)),
    holdings: (id: string) => http.get(apiPath('portfolio', id, 'holdings')),
    addHolding: (id: string, body: NewHolding) => http.post(apiPath('portfolio', id, 'holdings'), body),
    updateHolding: (id: string, hid: string, body: HoldingChanges) => http.patch(holding(id, hid), body),
    removeHolding: (id: string, hid: string) => http.delete(holding(id, hid)),
    transactions: (id: string, hid: string) => http.get(holding(id, hid, 'transactions')),
    addTransaction: (id: string, hid: string, body: NewTransaction) => http.post(holding(id, hid, 'transactions'), body),
    performance: (id: string, timeframe: Timeframe) => http.get(withQuery(apiPath('portfolio', id, 'performance'), { timeframe })),
    risk: (id: string, days: number, benchmark: string) => http.get(withQuery(apiPath('portfolio', id, 'risk'), { days, benchmark })),
  };
}

export type PortfolioApi = ReturnType<typeof createPortfolioApi>;

export function createBrokerageApi(http: HttpLike) {
  return {
    feature: () => http.get('/brokerage/feature'),
    status: () => http.get('/brokerage/status'),
    register: () => http.post('/brokerage/register'),
    connectUrl: () => http.post('/brokerage/connect-url', { platform: 'desktop' }),
    accounts: () => http.get('/brokerage/accounts'),
    holdings: () => http.get('/brokerage/holdings'),
    sync: () => http.post('/brokerage/sync'),
    disconnect: (connectionId: string) => http.delete(apiPath('brokerage', 'connections', connectionId), { body: {} }),
    partners: () => http.get('/affiliate/partners'),
    click: (slug: string) => http.post('/affiliate/click', { slug, surface: 'desktop' }),
  };
}

export type BrokerageApi = ReturnType<typeof createBrokerageApi>;
