// The views dockview draws: panel bodies with their placeholders, the tabs, and the empty dock.
import { createElement, Suspense, useEffect, useState, type FunctionComponent } from 'react';
import type { IDockviewPanelHeaderProps, IDockviewPanelProps } from 'dockview-react';
import { Bot, Brain, CalendarDays, Activity, LayoutDashboard, Settings, Wallet, X, type LucideIcon } from 'lucide-react';
import { pick, useLanguage } from '../../core';
import { Spinner } from '../../ui';
import { DashboardPanel } from '../dashboard/DashboardPanel';
import { CrashBoundary } from '../frame/CrashBoundary';
import { FRAME_TEXT } from '../frame/texts';
import { MARKET_PANEL_VIEWS } from '../../market';
import { registerPanelBody, usePanelBody } from './bodies';
import { PANEL_KINDS, type PanelComponent } from './panelCatalogue';

for (const [kind, view] of Object.entries(MARKET_PANEL_VIEWS)) registerPanelBody(kind as keyof typeof MARKET_PANEL_VIEWS, view);

type Params = Record<string, unknown>;

function PanelPlaceholder({ title, label }: { title: string; label?: string }) {
  return (
    <div className="wsd-placeholder" data-testid="panel-placeholder">
      <h2 className="wsd-placeholder__title">{title}</h2>
      {label && (
        <p className="wsd-placeholder__label">
          <Spinner size={14} /> {label}
        </p>
      )}
    </div>
  );
}

/** The body of a panel kind that another feature fills; its title and placeholder until then. */
function panelView(component: Exclude<PanelComponent, 'dashboard'>): FunctionComponent<IDockviewPanelProps<Params>> {
  function PanelView({ api, params }: IDockviewPanelProps<Params>) {
    const language = useLanguage();
    const Body = usePanelBody(component);
    const kind = PANEL_KINDS[component];
    const [active, setActive] = useState(api.isActive);
    useEffect(() => {
      const subscription = api.onDidActiveChange((event) => setActive(event.isActive));
      return () => subscription.dispose();
    }, [api]);
    const asset = params?.asset as { symbol?: string } | undefined;
    const title = component === 'asset' ? (asset?.symbol ?? api.id) : pick(kind.label, language);
    const placeholder = <PanelPlaceholder title={title} label={kind.loading ? pick(kind.loading, language) : undefined} />;
    if (!Body) return placeholder;
    return (
      <CrashBoundary view="panel" title={title}>
        <Suspense fallback={placeholder}>
          {createElement(Body, { panelId: api.id, params: params ?? {}, updateParams: (next) => api.updateParameters(next), active })}
        </Suspense>
      </CrashBoundary>
    );
  }
  PanelView.displayName = `PanelView(${component})`;
  return PanelView;
}

function DashboardView({ api }: IDockviewPanelProps<Params>) {
  const language = useLanguage();
  return (
    <CrashBoundary view="panel" title={pick(PANEL_KINDS.dashboard.label, language)}>
      <DashboardPanel panelId={api.id} />
    </CrashBoundary>
  );
}

export const PANEL_COMPONENTS: Record<string, FunctionComponent<IDockviewPanelProps<Params>>> = {
  dashboard: DashboardView,
  asset: panelView('asset'),
  settings: panelView('settings'),
  status: panelView('status'),
  portfolio: panelView('portfolio'),
  botPortfolio: panelView('botPortfolio'),
  earningsCalendar: panelView('earningsCalendar'),
  memory: panelView('memory'),
};

function tabView(component: PanelComponent, Icon: LucideIcon | null): FunctionComponent<IDockviewPanelHeaderProps<Params>> {
  function TabView({ api, params }: IDockviewPanelHeaderProps<Params>) {
    const language = useLanguage();
    const kind = PANEL_KINDS[component];
    const asset = params?.asset as { symbol?: string } | undefined;
    const label = component === 'asset' ? (asset?.symbol ?? api.title ?? api.id) : pick(kind.tabLabel, language);
    const closeLabel = pick(FRAME_TEXT.closeTab, language);
    return (
      <div className="wsd-tab" data-testid={`tab-${api.id}`} title={label}>
        {Icon && <Icon size={13} aria-hidden className="wsd-tab__icon" />}
        <span className="wsd-tab__label">{label}</span>
        <button
          type="button"
          className="wsd-tab__close"
          aria-label={`${closeLabel} ${label}`}
          title={closeLabel}
          onPointerDown={(event) => event.stopPropagation()}
          onMouseDown={(event) => event.stopPropagation()}
          onClick={(event) => {
            event.stopPropagation();
            api.close();
          }}
        >
          <X size={12} aria-hidden />
        </button>
      </div>
    );
  }
  TabView.displayName = `TabView(${component})`;
  return TabView;
}

export const TAB_COMPONENTS: Record<string, FunctionComponent<IDockviewPanelHeaderProps<Params>>> = {
  dashboardTab: tabView('dashboard', LayoutDashboard),
  assetTab: tabView('asset', null),
  settingsTab: tabView('settings', Settings),
  statusTab: tabView('status', Activity),
  portfolioTab: tabView('portfolio', Wallet),
  botPortfolioTab: tabView('botPortfolio', Bot),
  earningsCalendarTab: tabView('earningsCalendar', CalendarDays),
  memoryTab: tabView('memory', Brain),
};

/** What the dock shows with no panel open. */
export function EmptyDock() {
  const language = useLanguage();
  return (
    <div className="wsd-empty" data-testid="empty-dock">
      <img className="wsd-empty__logo" src="/logo.svg" alt="" width={64} height={64} />
      <h2>{pick(FRAME_TEXT.emptyTitle, language)}</h2>
      <p>{pick(FRAME_TEXT.emptyText, language)}</p>
      <div className="wsd-empty__chips">
        <span>{pick(FRAME_TEXT.chipSymbols, language)}</span>
        <span>{pick(FRAME_TEXT.chipRealtime, language)}</span>
        <span>{pick(FRAME_TEXT.chipAi, language)}</span>
      </div>
    </div>
  );
}
