// For tests: an active "above 200" rule on AAPL with every field filled, changed where a case needs it.
import type { AlertRule } from './types';

export const alertRule = (id: string, extra: Partial<AlertRule> = {}): AlertRule => ({
  id,
  userId: 'u',
  symbol: 'AAPL',
  operator: 'GT',
  threshold: 200,
  message: null,
  status: 'ACTIVE',
  lastPrice: null,
  triggeredAt: null,
  triggerCount: 0,
  deliverPush: true,
  deliverEmail: false,
  createdAt: '2026-12-01T10:00:00.000Z',
  updatedAt: '2026-12-01T10:00:00.000Z',
  ...extra,
});
