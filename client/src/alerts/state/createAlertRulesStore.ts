// The alert rules of the signed-in account: the list (never archived rules), the unread set, the
// optimistic edits and the poll for rules the backend has triggered.
//
// A poll may land between an edit and its answer. A failed edit therefore puts back only the rule
// it touched, so rules the poll merged meanwhile stay.
import { createStore } from 'zustand/vanilla';
import { say } from '../../core';
import { mergeTriggered, restoreRule } from '../model/rules';
import { rulesOf, type AlertRule, type NewRule, type RulePatch } from '../model/types';
import { ALERT_TEXT as T } from '../texts';
import type { AlertsApi } from './alertsApi';

export interface AlertRulesState {
  rules: AlertRule[];
  isLoaded: boolean;
  unreadTriggeredIds: ReadonlySet<string>;
  load(): Promise<void>;
  refresh(): Promise<void>;
  create(rule: NewRule): Promise<AlertRule>;
  update(id: string, patch: RulePatch): Promise<AlertRule>;
  pause(id: string): Promise<AlertRule>;
  resume(id: string): Promise<AlertRule>;
  archive(id: string): Promise<void>;
  remove(id: string): Promise<void>;
  acknowledge(id: string): void;
  acknowledgeAll(): void;
  pollOnce(): Promise<AlertRule[]>;
  reset(): void;
}

export interface AlertRulesDeps {
  api: Pick<AlertsApi, 'rules' | 'createRule' | 'updateRule' | 'deleteRule'>;
  /** Called for every rule a poll finds newly triggered, in order. */
  announce: (rule: AlertRule) => void;
  now?: () => number;
}

const ruleOf = (answer: unknown): AlertRule | null => {
  const rule = (answer as { rule?: AlertRule } | null)?.rule;
  return rule && typeof rule.id === 'string' ? rule : null;
};

export function createAlertRulesStore({ api, announce, now = Date.now }: AlertRulesDeps) {
  // Answers that left before a reset belong to the previous account and are dropped.
  let generation = 0;
  return createStore<AlertRulesState>()((set, get) => {
    const replace = (id: string, rule: AlertRule) => set({ rules: get().rules.map((r) => (r.id === id ? rule : r)) });
    const rollback = (before: AlertRule[], id: string) => set({ rules: restoreRule(get().rules, before, id) });

    return {
      rules: [],
      isLoaded: false,
      unreadTriggeredIds: new Set(),

      async load() {
        if (!get().isLoaded) await get().refresh();
      },

      async refresh() {
        const ticket = generation;
        try {
          const rules = rulesOf(await api.rules()).filter((r) => r.status !== 'ARCHIVED');
          if (ticket === generation) set({ rules, isLoaded: true });
        } catch {
          if (ticket === generation) set({ isLoaded: true });
        }
      },

      async create(input) {
        const stamp = new Date(now()).toISOString();
        const memo = input.message?.trim() || null;
        const temp: AlertRule = {
          id: `tmp-${now()}`,
          userId: 'self',
          symbol: input.symbol.trim().toUpperCase(),
          operator: input.operator,
          threshold: input.threshold,
          message: memo,
          status: 'ACTIVE',
          lastPrice: null,
          triggeredAt: null,
          triggerCount: 0,
          deliverPush: input.deliverPush ?? true,
          deliverEmail: input.deliverEmail ?? false,
          createdAt: stamp,
          updatedAt: stamp,
        };
        set({ rules: [temp, ...get().rules] });
        try {
          const body: NewRule = { symbol: temp.symbol, operator: temp.operator, threshold: temp.threshold, deliverPush: temp.deliverPush, deliverEmail: temp.deliverEmail };
          if (memo) body.message = memo;
          const saved = ruleOf(await api.createRule(body));
          if (!saved) throw new Error('The alert was not saved');
          replace(temp.id, saved);
          return saved;
        } catch (error) {
          set({ rules: get().rules.filter((r) => r.id !== temp.id) });
          throw error;
        }
      },

      async update(id, patch) {
        const before = get().rules;
        const held = before.find((r) => r.id === id);
        if (!held) throw new Error(say(T.errors.notInStore, { id }, 'en'));
        const local: AlertRule = { ...held, updatedAt: new Date(now()).toISOString() };
        if (patch.threshold !== undefined) local.threshold = patch.threshold;
        if (patch.status !== undefined) local.status = patch.status;
        if ('message' in patch) local.message = patch.message?.trim() || null;
        if (patch.deliverPush !== undefined) local.deliverPush = patch.deliverPush;
        if (patch.deliverEmail !== undefined) local.deliverEmail = patch.deliverEmail;
        replace(id, local);
        try {
          const saved = ruleOf(await api.updateRule(id, patch));
          if (!saved) throw new Error('The alert was not saved');
          replace(id, saved);
          return saved;
        } catch (error) {
          rollback(before, id);
          throw error;
        }
      },

      pause: (id) => get().update(id, { status: 'PAUSED' }),
      resume: (id) => get().update(id, { status: 'ACTIVE' }),

      async archive(id) {
        const before = get().rules;
        set({ rules: before.filter((r) => r.id !== id) });
        try {
          await api.updateRule(id, { status: 'ARCHIVED' });
        } catch (error) {
          rollback(before, id);
          throw error;
        }
      },

      async remove(id) {
        const before = get().rules;
        set({ rules: before.filter((r) => r.id !== id) });
        try {
          await api.deleteRule(id);
        } catch (error) {
          rollback(before, id);
          throw error;
        }
      },

      acknowledge(id) {
        const unread = new Set(get().unreadTriggeredIds);
        if (unread.delete(id)) set({ unreadTriggeredIds: unread });
      },

      acknowledgeAll() {
        if (get().unreadTriggeredIds.size) set({ unreadTriggeredIds: new Set() });
      },

      async pollOnce() {
        if (!get().isLoaded) return [];
        const ticket = generation;
        let triggered: AlertRule[];
        try {
          triggered = rulesOf(await api.rules('TRIGGERED'));
        } catch {
          return [];
        }
        if (ticket !== generation) return [];
        // The merge reads the list as it is when the answer arrives, not when the poll left.
        const { rules, fresh } = mergeTriggered(get().rules, triggered);
        const unread = new Set(get().unreadTriggeredIds);
        for (const r of fresh) unread.add(r.id);
        set({ rules, unreadTriggeredIds: unread });
        for (const r of fresh) announce(r);
        return fresh;
      },

      reset() {
        generation += 1;
        set({ rules: [], isLoaded: false, unreadTriggeredIds: new Set() });
      },
    };
  });
}

export type AlertRulesStore = ReturnType<typeof createAlertRulesStore>;
