// The alert and price-alert routes. Ids come from the backend, so every path is built from encoded segments.
import { apiPath, withQuery } from '../../ui';
import type { NewRule, RulePatch } from '../model/types';

export interface HttpLike {
  get<T = unknown>(path: string): Promise<T>;
  post<T = unknown>(path: string, body?: unknown): Promise<T>;
  patch<T = unknown>(path: string, body?: unknown): Promise<T>;
  delete<T = unknown>(path: string, options?: { body?: unknown }): Promise<T | undefined>;
}

export function createAlertsApi(http: HttpLike) {
  return {
    rules: (status?: string) => http.get(withQuery('/alert-rules', { status })),
    createRule: (body: NewRule) => http.post('/alert-rules', body),
    updateRule: (id: string, patch: RulePatch) => http.patch(apiPath('alert-rules', id), patch),
    deleteRule: (id: string) => http.delete(apiPath('alert-rules', id)),
    priceAlerts: (unreadOnly = false) => http.get(withQuery('/price-alerts', { status: unreadOnly ? 'triggered_unread' : undefined })),
    cancelPriceAlert: (id: string) => http.delete(apiPath('price-alerts', id)),
    cancelPriceAlerts: (by: { status: 'TRIGGERED' } | { symbol: string }) => http.delete('/price-alerts/bulk', { body: by }),
  };
}

export type AlertsApi = ReturnType<typeof createAlertsApi>;
