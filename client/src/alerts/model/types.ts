// The records of the alert routes, as the backend sends them.
import type { AlertOperator } from '../../workspace';

export type { AlertOperator };
export type RuleStatus = 'ACTIVE' | 'TRIGGERED' | 'PAUSED' | 'ARCHIVED';

export const OPERATORS: readonly AlertOperator[] = ['GT', 'LT', 'CROSSES_UP', 'CROSSES_DN', 'CHANGE_GT', 'CHANGE_LT'];

export interface AlertRule {
  id: string;
  userId: string;
  symbol: string;
  operator: AlertOperator;
  threshold: number;
  message: string | null;
  status: RuleStatus;
  lastPrice: number | null;
  triggeredAt: string | null;
  triggerCount: number;
  deliverPush: boolean;
  deliverEmail: boolean;
  createdAt: string;
  updatedAt: string;
}

export interface NewRule {
  symbol: string;
  operator: AlertOperator;
  threshold: number;
  message?: string;
  deliverPush?: boolean;
  deliverEmail?: boolean;
}

export interface RulePatch {
  threshold?: number;
  status?: RuleStatus;
  message?: string | null;
  deliverPush?: boolean;
  deliverEmail?: boolean;
}

export type PriceCondition = 'ABOVE' | 'BELOW' | 'CHANGE_PCT_ABOVE' | 'CHANGE_PCT_BELOW';

export interface PriceAlert {
  id: string;
  symbol: string;
  assetType: string;
  condition: PriceCondition;
  threshold: number;
  note?: string | null;
}

/** Rules as a list the store can trust: records without an id or a symbol are dropped. */
export function rulesOf(answer: unknown): AlertRule[] {
  const list = (answer as { rules?: unknown } | null)?.rules;
  if (!Array.isArray(list)) return [];
  return list.filter((r): r is AlertRule => Boolean(r) && typeof r.id === 'string' && typeof r.symbol === 'string');
}

export function priceAlertsOf(answer: unknown): PriceAlert[] {
  const list = (answer as { alerts?: unknown } | null)?.alerts;
  if (!Array.isArray(list)) return [];
  return list.filter((a): a is PriceAlert => Boolean(a) && typeof a.id === 'string' && typeof a.symbol === 'string');
}
