// The bot portfolio endpoints. Ids come from the backend, so every path is built from encoded segments;
// the trades query keeps the order cursor, limit, status, side and carries only what is set.
import { apiPath, withQuery } from '../../ui';

export interface HttpGet {
  get<T = unknown>(path: string): Promise<T>;
}

export type Period = '1W' | '1M' | '3M' | 'YTD' | '1Y' | 'ALL';
export const PERIODS: readonly Period[] = ['1W', '1M', '3M', 'YTD', '1Y', 'ALL'];

export interface TradesQuery {
  cursor?: string | null;
  limit?: number;
  status?: 'OPEN' | 'CLOSED' | null;
  side?: 'BUY' | 'SELL' | null;
}

export const tradesPath = (id: string, q: TradesQuery = {}): string =>
  withQuery(apiPath('bot', 'portfolio', id, 'trades'), [
    ['cursor', q.cursor],
    ['limit', q.limit],
    ['status', q.status],
    ['side', q.side],
  ]);

export function createBotApi(http: HttpGet) {
  const at = (id: string, ...rest: string[]) => apiPath('bot', 'portfolio', id, ...rest);
  return {
    portfolios: () => http.get('/bot/portfolios'),
    summary: (id: string) => http.get(at(id, 'summary')),
    positions: (id: string) => http.get(at(id, 'positions')),
    trades: (id: string, q: TradesQuery) => http.get(tradesPath(id, q)),
    trade: (id: string, tradeId: string) => http.get(at(id, 'trades', tradeId)),
    performance: (id: string, period: Period) => http.get(withQuery(at(id, 'performance'), { period })),
    metrics: (id: string) => http.get(at(id, 'metrics')),
  };
}

export type BotApi = ReturnType<typeof createBotApi>;
