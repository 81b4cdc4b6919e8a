// The kinds of dock panel, how an id tells its kind, and the checked form of a stored tab.
import { ASSET_CLASSES, type AssetClass, type AssetDescriptor } from '../../market';
import type { TextPair } from '../../core';

export type PanelComponent = 'dashboard' | 'asset' | 'settings' | 'status' | 'portfolio' | 'botPortfolio' | 'earningsCalendar' | 'memory';

export interface PanelKind {
  component: PanelComponent;
  tabComponent: string;
  /** The title written into the dock and the open-tabs record. */
  title: string;
  /** What the tab and the placeholder show, in both languages. */
  label: TextPair;
  tabLabel: TextPair;
  loading?: TextPair;
}

export const FIXED_PANELS = {
  dashboard: {
    component: 'dashboard',
    tabComponent: 'dashboardTab',
    title: 'Dashboard',
    label: { en: 'Dashboard', es: 'Tablero' },
    tabLabel: { en: 'Dashboard', es: 'Tablero' },
  },
  settings: {
    component: 'settings',
    tabComponent: 'settingsTab',
    title: 'Settings',
    label: { en: 'Settings', es: 'Ajustes' },
    tabLabel: { en: 'Settings', es: 'Ajustes' },
    loading: { en: 'Loading settings…', es: 'Cargando ajustes…' },
  },
  status: {
    component: 'status',
    tabComponent: 'statusTab',
    title: 'Status',
    label: { en: 'Status', es: 'Estado' },
    tabLabel: { en: 'Status', es: 'Estado' },
    loading: { en: 'Loading status…', es: 'Cargando estado…' },
  },
  portfolio: {
    component: 'portfolio',
    tabComponent: 'portfolioTab',
    title: 'Portfolio',
    label: { en: 'Portfolio', es: 'Cartera' },
    tabLabel: { en: 'Portfolio', es: 'Cartera' },
    loading: { en: 'Loading portfolio…', es: 'Cargando cartera…' },
  },
  'bot-portfolio': {
    component: 'botPortfolio',
    tabComponent: 'botPortfolioTab',
    title: 'AI Portfolio',
    label: { en: 'AI Portfolio', es: 'Cartera IA' },
    tabLabel: { en: 'AI Portfolio', es: 'Cartera IA' },
    loading: { en: 'Loading AI portfolio…', es: 'Cargando cartera IA…' },
  },
  'earnings-calendar': {
    component: 'earningsCalendar',
    tabComponent: 'earningsCalendarTab',
    title: 'Earnings Calendar',
    label: { en: 'Earnings Calendar', es: 'Calendario de resultados' },
    tabLabel: { en: 'Earnings', es: 'Resultados' },
    loading: { en: 'Loading earnings calendar…', es: 'Cargando calendario de resultados…' },
  },
  memory: {
    component: 'memory',
    tabComponent: 'memoryTab',
    title: 'Memory & Briefs',
    label: { en: 'Memory & Briefs', es: 'Memoria y resúmenes' },
    tabLabel: { en: 'Memory', es: 'Memoria' },
    loading: { en: 'Loading memory…', es: 'Cargando memoria…' },
  },
} as const satisfies Record<string, PanelKind>;

export type FixedPanelId = keyof typeof FIXED_PANELS;

export const ASSET_PANEL: PanelKind = {
  component: 'asset',
  tabComponent: 'assetTab',
  title: '',
  label: { en: 'Asset', es: 'Activo' },
  tabLabel: { en: 'Asset', es: 'Activo' },
  loading: { en: 'Loading asset…', es: 'Cargando activo…' },
};

/** Every panel kind by its body component. */
export const PANEL_KINDS: Record<PanelComponent, PanelKind> = {
  dashboard: FIXED_PANELS.dashboard,
  asset: ASSET_PANEL,
  settings: FIXED_PANELS.settings,
  status: FIXED_PANELS.status,
  portfolio: FIXED_PANELS.portfolio,
  botPortfolio: FIXED_PANELS['bot-portfolio'],
  earningsCalendar: FIXED_PANELS['earnings-calendar'],
  memory: FIXED_PANELS.memory,
};

/** One open dock tab as the open-tabs record and the workspaces keep it. */
export interface OpenTabRecord {
  id: string;
  component: string;
  tabComponent: string;
  title: string;
  params: Record<string, unknown>;
}

export const isFixedPanelId = (id: string): id is FixedPanelId => Object.prototype.hasOwnProperty.call(FIXED_PANELS, id);

const isAssetClass = (text: string): text is AssetClass => (ASSET_CLASSES as readonly string[]).includes(text);

/** The asset class named before an id's first dash, when the id is an asset panel's. */
export function assetClassOfPanelId(id: string): AssetClass | null {
  const dash = id.indexOf('-');
  if (dash <= 0) return null;
  const prefix = id.slice(0, dash);
  return isAssetClass(prefix) ? prefix : null;
}

/** The kind of a panel from its id alone; null for ids that belong to no kind. */
export function panelKindForId(id: string): PanelKind | null {
  if (isFixedPanelId(id)) return FIXED_PANELS[id];
  return assetClassOfPanelId(id) ? ASSET_PANEL : null;
}

export const assetPanelId = (asset: Pick<AssetDescriptor, 'symbol' | 'type'>) => `${asset.type}-${asset.symbol}`;

/** Symbols as the market data uses them: letters, digits and . - = ^ / only. */
export const PANEL_SYMBOL = /^[A-Z0-9.\-=^/]{1,24}$/;

/** The asset panel's section keys, plus the two the palette names (news, overview). */
export const ASSET_SECTIONS = new Set([
  'chart',
  'technicals',
  'fundamentals',
  'earnings',
  'analysts',
  'profile',
  'dividends',
  'options',
  'notes',
  'news',
  'overview',
]);

/** A descriptor from outside data, or null when its symbol or class is not sound. */
export function checkedAsset(value: unknown): AssetDescriptor | null {
  if (!value || typeof value !== 'object') return null;
  const v = value as Record<string, unknown>;
  if (typeof v.symbol !== 'string' || !PANEL_SYMBOL.test(v.symbol)) return null;
  if (typeof v.type !== 'string' || !isAssetClass(v.type)) return null;
  const name = typeof v.name === 'string' && v.name.trim() ? v.name.slice(0, 200) : v.symbol;
  return { symbol: v.symbol, type: v.type, name };
}

/**
 * A tab read back from storage, a backup or a workspace, rebuilt from the catalogue: the kind comes
 * from the id, never from the stored component names, and an asset tab keeps only a sound asset
 * matching its id and a known section. Anything else gives null.
 */
export function checkedOpenTab(value: unknown): OpenTabRecord | null {
  if (!value || typeof value !== 'object') return null;
  const v = value as Record<string, unknown>;
  if (typeof v.id !== 'string') return null;
  const kind = panelKindForId(v.id);
  if (!kind) return null;
  if (kind !== ASSET_PANEL) return { id: v.id, component: kind.component, tabComponent: kind.tabComponent, title: kind.title, params: {} };
  const params = v.params && typeof v.params === 'object' ? (v.params as Record<string, unknown>) : {};
  const asset = checkedAsset(params.asset);
  if (!asset || assetPanelId(asset) !== v.id) return null;
  const next: Record<string, unknown> = { asset };
  if (typeof params.activeSection === 'string' && ASSET_SECTIONS.has(params.activeSection)) next.activeSection = params.activeSection;
  return { id: v.id, component: kind.component, tabComponent: kind.tabComponent, title: asset.symbol, params: next };
}

/** The record of a live panel as the save writes it: kind from the id, title and params as they are. */
export function savedTab(panel: { id: string; title?: string; params?: Record<string, unknown> }): OpenTabRecord | null {
  const kind = panelKindForId(panel.id);
  if (!kind) return null;
  return {
    id: panel.id,
    component: kind.component,
    tabComponent: kind.tabComponent,
    title: panel.title || panel.id,
    params: panel.params ?? {},
  };
}
