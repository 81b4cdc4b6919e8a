// The AI Portfolio panel: the access gate, the header with the portfolio switcher and the four views.
import { useEffect, useState } from 'react';
import { Spinner, useNow } from '../../ui';
import { pick, useLanguage } from '../../core';
import type { PanelBodyProps } from '../../workspace';
import { formatBotMoney, formatRelative } from '../model/format';
import { botStore, useBotAccess, useBotStore } from '../state/stores';
import { BOT_TEXT as T } from '../texts';
import { KeyFigures } from './KeyFigures';
import { StatusDot } from './parts';
import { PerformanceView } from './PerformanceView';
import { PlannedView } from './PlannedView';
import { Positions } from './Positions';
import { RecentTrades } from './RecentTrades';
import { TradeDetail } from './TradeDetail';
import { TradesView } from './TradesView';
import { useBotTimers } from './useBotTimers';
import '../bot.css';

type View = 'overview' | 'planned' | 'trades' | 'performance';
const VIEWS: View[] = ['overview', 'planned', 'trades', 'performance'];

function Dashboard() {
  const language = useLanguage();
  const portfolios = useBotStore((s) => s.portfolios);
  const activeId = useBotStore((s) => s.activePortfolioId);
  const summary = useBotStore((s) => (activeId ? s.summaryById[activeId] : undefined));
  const metrics = useBotStore((s) => (activeId ? s.metricsById[activeId] : undefined));
  const [view, setView] = useState<View>('overview');
  const [detail, setDetail] = useState<string | null>(null);
  const now = useNow(10_000);
  useBotTimers(activeId);

  return (
    <div className="bot-panel" data-testid="bot-panel">
      <header className="bot-header">
        <div className="bot-switcher" role="group">
          {portfolios.map((p) => (
            <button
              key={p.id}
              type="button"
              className={`bot-switch${p.id === activeId ? ' bot-switch--on' : ''}`}
              aria-pressed={p.id === activeId}
              onClick={() => botStore.getState().setActivePortfolio(p.id)}
            >
              <StatusDot status={p.status} /> {p.kind.toUpperCase()} · {p.name}
            </button>
          ))}
        </div>
        {summary && (
          <div className="bot-header__figures" data-testid="bot-header">
            <span>
              {pick(T.panel.nav, language)}
              <strong data-testid="bot-nav">{formatBotMoney(summary.currentNavUsd, true)}</strong>
            </span>
            <span>
              {pick(T.panel.cash, language)}
              <strong>{formatBotMoney(summary.cashUsd, true)}</strong>
            </span>
            <span>
              {pick(T.panel.last, language)}
              {formatRelative(summary.lastDecisionAt, now, language)}
            </span>
            {summary.killSwitchActive && <span className="bot-killed">{pick(T.panel.killed, language)}</span>}
          </div>
        )}
        <nav className="bot-views">
          {VIEWS.map((v) => (
            <button key={v} type="button" className={`bot-chip-button${view === v ? ' bot-chip-button--on' : ''}`} aria-pressed={view === v} onClick={() => setView(v)}>
              {pick(T.route[v], language)}
            </button>
          ))}
        </nav>
      </header>
      {!activeId ? (
        <p className="bot-empty">{pick(T.panel.noPortfolios, language)}</p>
      ) : (
        <div className="bot-body">
          {view === 'overview' && (
            <>
              <KeyFigures summary={summary} metrics={metrics} />
              <Positions portfolioId={activeId} />
              <RecentTrades portfolioId={activeId} now={now} onOpen={setDetail} />
            </>
          )}
          {view === 'planned' && <PlannedView summary={summary} />}
          {view === 'trades' && <TradesView portfolioId={activeId} now={now} onOpen={setDetail} />}
          {view === 'performance' && (
            <>
              <KeyFigures summary={summary} metrics={metrics} />
              <PerformanceView portfolioId={activeId} withDrawdown />
            </>
          )}
          {view === 'overview' && <PerformanceView portfolioId={activeId} withDrawdown={false} />}
        </div>
      )}
      {detail && activeId && <TradeDetail portfolioId={activeId} tradeId={detail} now={now} onClose={() => setDetail(null)} />}
    </div>
  );
}

export default function BotPortfolioPanel(_props: PanelBodyProps) {
  const language = useLanguage();
  const access = useBotAccess();
  const denied = useBotStore((s) => s.accessDenied);
  const catalogLoaded = useBotStore((s) => s.catalogLoaded);
  useEffect(() => {
    if (access) void botStore.getState().loadCatalog();
  }, [access]);
  if (access === false || denied)
    return (
      <div className="bot-panel bot-no-access" data-testid="bot-no-access">
        <p>{pick(T.noAccess, language)}</p>
      </div>
    );
  if (access === null || !catalogLoaded)
    return (
      <div className="bot-panel bot-checking">
        <Spinner size={16} /> {pick(T.checking, language)}
      </div>
    );
  return <Dashboard />;
}
