// Linked brokerage accounts. The linking page opens in the system browser and comes back through the
// app's callback link, which the page hears as a window event; 404 answers mean "nothing linked".
import { createStore } from 'zustand/vanilla';
import { isApiError } from '../../core';
import { num } from '../model/types';
import type { BrokerageApi } from './portfolioApi';

export interface BrokerageStatus {
  connected: boolean;
  connectionId: string | null;
  lastSyncedAt: string | null;
  accountCount: number | null;
}

export interface BrokeragePosition {
  brokerName: string;
  accountId: string;
  symbol: string;
  name?: string;
  quantity: number;
  valueNative?: number;
  currency: string;
  openPnl?: number;
}

export interface ManualHolding {
  portfolioName: string;
  symbol: string;
  name?: string;
  quantity: number;
  avgCost?: number;
  currentValue?: number;
  valuationPending: boolean;
}

export interface BrokerageHoldings {
  baseCurrency: string;
  connected: { accounts: unknown[]; positions: BrokeragePosition[]; valueBase?: number };
  manual: { holdings: ManualHolding[]; note: string };
  note: string;
  duplicates: string[];
}

export interface Partner {
  slug: string;
  displayName: string;
  assetClass: string;
  disclosure: string;
}

export const EMPTY_HOLDINGS: BrokerageHoldings = {
  baseCurrency: 'USD',
  connected: { accounts: [], positions: [] },
  manual: { holdings: [], note: '' },
  note: '',
  duplicates: [],
};

const NOT_CONNECTED: BrokerageStatus = { connected: false, connectionId: null, lastSyncedAt: null, accountCount: null };

type Raw = Record<string, unknown>;
const obj = (value: unknown): Raw => (typeof value === 'object' && value !== null && !Array.isArray(value) ? (value as Raw) : {});
const list = (value: unknown): unknown[] => (Array.isArray(value) ? value : []);
const str = (value: unknown, fallback = ''): string => (typeof value === 'string' ? value : typeof value === 'number' ? String(value) : fallback);
const optional = (value: unknown): string | undefined => (typeof value === 'string' && value ? value : undefined);

export function parseStatus(raw: unknown): BrokerageStatus {
  const r = obj(raw);
  return {
    connected: r.connected === true,
    connectionId: optional(str(r.connectionId)) ?? null,
    lastSyncedAt: optional(r.lastSyncedAt) ?? null,
    accountCount: num(r.accountCount) ?? null,
  };
}

export function parseBrokerageHoldings(raw: unknown): BrokerageHoldings {
  const r = obj(raw);
  const connected = obj(r.connected);
  const manual = obj(r.manual);
  return {
    baseCurrency: optional(r.baseCurrency) ?? 'USD',
    connected: {
      accounts: list(connected.accounts),
      positions: list(connected.positions).map((p) => {
        const e = obj(p);
        return {
          brokerName: str(e.brokerName),
          accountId: str(e.accountId),
          symbol: str(e.symbol),
          name: optional(e.name),
          quantity: num(e.quantity) ?? 0,
          valueNative: num(e.valueNative),
          currency: optional(e.currency) ?? '',
          openPnl: num(e.openPnl),
        };
      }),
      valueBase: num(connected.valueBase),
    },
    manual: {
      holdings: list(manual.holdings).map((h) => {
        const e = obj(h);
        return {
          portfolioName: str(e.portfolioName),
          symbol: str(e.symbol),
          name: optional(e.name),
          quantity: num(e.quantity) ?? 0,
          avgCost: num(e.avgCost),
          currentValue: num(e.currentValue),
          valuationPending: e.valuationPending === true,
        };
      }),
      note: str(manual.note),
    },
    note: str(r.note),
    duplicates: list(r.duplicates).filter((s): s is string => typeof s === 'string'),
  };
}

export function parsePartners(raw: unknown): Partner[] {
  return list(Array.isArray(raw) ? raw : obj(raw).partners)
    .map(obj)
    .filter((p) => typeof p.slug === 'string' && p.slug)
    .map((p) => ({ slug: str(p.slug), displayName: str(p.displayName, str(p.slug)), assetClass: str(p.assetClass), disclosure: str(p.disclosure) }));
}

/** Positions grouped by broker, brokers in the order they first occur. */
export function positionsByBroker(positions: readonly BrokeragePosition[]): { broker: string; positions: BrokeragePosition[] }[] {
  const groups = new Map<string, BrokeragePosition[]>();
  for (const p of positions) {
    const group = groups.get(p.brokerName);
    if (group) group.push(p);
    else groups.set(p.brokerName, [p]);
  }
  return [...groups.entries()].map(([broker, items]) => ({ broker, positions: items }));
}

export interface BrokerageState {
  featureEnabled: boolean;
  featureChecked: boolean;
  status: BrokerageStatus;
  accounts: unknown[];
  holdings: BrokerageHoldings;
  partners: Partner[];
  partnersLoading: boolean;
  loading: boolean;
  connecting: boolean;
  error: string | null;

  checkFeature(): Promise<void>;
  refreshStatus(): Promise<void>;
  refreshHoldings(): Promise<void>;
  connect(): Promise<void>;
  disconnect(): Promise<void>;
  sync(): Promise<void>;
  loadPartners(): Promise<void>;
  openPartner(slug: string): Promise<void>;
  init(): Promise<void>;
  reset(): void;
}

export interface BrokerageStoreDeps {
  api: BrokerageApi;
  /** Opens an outside address through the one safe helper. */
  openExternal(url: unknown): Promise<unknown>;
  /** Subscribes to the callback event; called once per page. */
  onCallback(handler: () => void): void;
}

const is404 = (error: unknown) => isApiError(error) && error.status === 404;
const messageOf = (error: unknown, fallback: string): string => (error instanceof Error && error.message ? error.message : fallback);

const INITIAL = {
  featureEnabled: false,
  featureChecked: false,
  status: NOT_CONNECTED,
  accounts: [],
  holdings: EMPTY_HOLDINGS,
  partners: [],
  partnersLoading: false,
  loading: false,
  connecting: false,
  error: null,
};

export function createBrokerageStore({ api, openExternal, onCallback }: BrokerageStoreDeps) {
  let listening = false;
  let clicking = false;
  // A sign-out moves the session on, so an answer for the previous user is never applied.
  let session = 0;

  return createStore<BrokerageState>()((set, get) => ({
    ...INITIAL,

    async checkFeature() {
      const mine = session;
      let enabled = false;
      try {
        enabled = obj(await api.feature()).enabled === true;
      } catch {
        enabled = false;
      }
      if (mine === session) set({ featureEnabled: enabled, featureChecked: true });
    },

    async refreshStatus() {
      const mine = session;
      set({ loading: true });
      const [status, accounts] = await Promise.allSettled([api.status(), api.accounts()]);
      if (mine !== session) return;
      const next: Partial<BrokerageState> = { loading: false };
      if (status.status === 'fulfilled') next.status = parseStatus(status.value);
      else if (is404(status.reason)) next.status = NOT_CONNECTED;
      else next.error = messageOf(status.reason, 'Failed to load brokerage status');
      if (accounts.status === 'fulfilled') next.accounts = list(obj(accounts.value).accounts);
      else if (is404(accounts.reason)) next.accounts = [];
      set(next);
    },

    async refreshHoldings() {
      const mine = session;
      try {
        const holdings = parseBrokerageHoldings(await api.holdings());
        if (mine === session) set({ holdings });
      } catch (error) {
        if (mine !== session) return;
        if (is404(error)) set({ holdings: EMPTY_HOLDINGS });
        else set({ error: messageOf(error, 'Failed to load holdings') });
      }
    },

    async connect() {
      set({ connecting: true, error: null });
      try {
        await api.register();
        const answer = obj(await api.connectUrl());
        await openExternal(answer.redirectURI);
      } catch (error) {
        set({ error: messageOf(error, 'Failed to start broker connection') });
      } finally {
        set({ connecting: false });
      }
    },

    async disconnect() {
      const connectionId = get().status.connectionId;
      if (!connectionId) return;
      try {
        await api.disconnect(connectionId);
        set({ status: NOT_CONNECTED, accounts: [], holdings: { ...get().holdings, connected: { accounts: [], positions: [] }, duplicates: [] } });
      } catch (error) {
        set({ error: messageOf(error, 'Failed to disconnect') });
      }
    },

    async sync() {
      set({ loading: true, error: null });
      try {
        await api.sync();
        await get().refreshStatus();
        await get().refreshHoldings();
      } catch (error) {
        set({ error: messageOf(error, 'Sync failed') });
      } finally {
        set({ loading: false });
      }
    },

    async loadPartners() {
      const mine = session;
      set({ partnersLoading: true });
      try {
        const partners = parsePartners(await api.partners());
        if (mine === session) set({ partners, partnersLoading: false });
      } catch {
        if (mine === session) set({ partners: [], partnersLoading: false });
      }
    },

    async openPartner(slug) {
      if (clicking) return;
      clicking = true;
      try {
        const answer = obj(await api.click(slug));
        await openExternal(answer.url);
      } catch {
        // A partner link that cannot be opened is not worth an error line.
      } finally {
        clicking = false;
      }
    },

    async init() {
      if (!listening) {
        listening = true;
        onCallback(() => {
          void get().refreshStatus();
          void get().refreshHoldings();
        });
      }
      await get().checkFeature();
    },

    reset() {
      session += 1;
      set({ ...INITIAL });
    },
  }));
}

export type BrokerageStore = ReturnType<typeof createBrokerageStore>;
