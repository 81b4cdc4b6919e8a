// The portfolio panel. It loads once when opened by a full account, refreshes every 30 seconds while
// it is mounted (shown or not), and starts the brokerage section.
import { useEffect, useMemo, useRef, useState } from 'react';
import { pick, say, useLanguage } from '../../core';
import { useAuthStore } from '../../account';
import type { PanelBodyProps } from '../../workspace';
import { donutSlices, headline } from '../model/headline';
import type { Holding } from '../model/types';
import { REFRESH_MS } from '../state/createPortfolioStore';
import { brokerageStore, portfolioStore, usePortfolioStore } from '../state/stores';
import { PF_TEXT as T } from '../texts';
import { BrokerageSection } from './BrokerageSection';
import { AddHoldingDialog, ConfirmDialog, EditHoldingDialog } from './Dialogs';
import { Header } from './Header';
import { HoldingsTable } from './HoldingsTable';
import { useHeight } from './hooks';
import { openHoldingAsset } from './openAsset';
import { PerformanceChart } from './PerformanceChart';
import { BenchmarkSection, CorrelationSection, RiskSection, SectorSection } from './RiskSection';
import { Allocation, SummaryStrip } from './SummaryStrip';
import './portfolio.css';

const CHART_SHARE = 0.35;
const CHART_MIN_PX = 180;

function useFullAccountId(): string | null {
  return useAuthStore((s) => (s.isAuthenticated && !s.isGuest && s.user ? s.user.id : null));
}

/** The first load, the loads that need the id, and the refresh timer, all for the signed-in full account. */
function usePortfolioLoads(userId: string | null) {
  const portfolioId = usePortfolioStore((s) => s.portfolioId);
  useEffect(() => {
    if (!userId) return;
    void portfolioStore.getState().loadPortfolio();
    const brokerage = brokerageStore.getState();
    void brokerage.init();
    void brokerage.refreshStatus();
    void brokerage.refreshHoldings();
    const timer = setInterval(() => void portfolioStore.getState().refresh(), REFRESH_MS);
    return () => clearInterval(timer);
  }, [userId]);
  useEffect(() => {
    if (!userId || !portfolioId) return;
    void portfolioStore.getState().loadPerformance();
    void portfolioStore.getState().loadRiskMetrics();
  }, [userId, portfolioId]);
}

const openAsset = (h: Pick<Holding, 'symbol' | 'name' | 'assetType'>) => openHoldingAsset(h.symbol, h.name, h.assetType);

function Problem({ status, message }: { status: number | null; message: string | null }) {
  const language = useLanguage();
  const auth = status === 401 || status === 403;
  const texts = auth ? T.error.auth : T.error.network;
  return (
    <div className="pf-state" role="alert" data-testid={auth ? 'pf-session-expired' : 'pf-load-error'}>
      <h3>{pick(texts.title, language)}</h3>
      <p className="pf-muted">{auth ? pick(texts.body, language) : message || pick(texts.body, language)}</p>
      <div className="pf-dialog__buttons">
        {auth && (
          <button type="button" className="btn btn--primary btn--small" onClick={() => void useAuthStore.getState().logout()}>
            {pick(T.error.auth.cta, language)}
          </button>
        )}
        <button type="button" className="btn btn--secondary btn--small" onClick={() => void portfolioStore.getState().loadPortfolio()}>
          {pick(T.error.network.cta, language)}
        </button>
      </div>
    </div>
  );
}

function EmptyState({ canAdd }: { canAdd: boolean }) {
  const language = useLanguage();
  return (
    <div className="pf-state" data-testid="pf-empty">
      <h3>{pick(T.empty.title, language)}</h3>
      <p className="pf-muted">{pick(T.empty.body, language)}</p>
      {/* Importing from a file waits for a defined column format, so only the manual way is offered. */}
      {canAdd && (
        <button type="button" className="btn btn--primary btn--small" onClick={() => portfolioStore.getState().setAddModalOpen(true)}>
          {pick(T.empty.primary, language)}
        </button>
      )}
    </div>
  );
}

/** The add and edit dialogs, and the one confirmation that both the table's and the edit dialog's Delete use. */
function Dialogs({ removing, setRemoving }: { removing: Holding | null; setRemoving(h: Holding | null): void }) {
  const language = useLanguage();
  const addOpen = usePortfolioStore((s) => s.addModalOpen);
  const editId = usePortfolioStore((s) => s.editModalHoldingId);
  const holdings = usePortfolioStore((s) => s.portfolio?.holdings);
  const editing = holdings?.find((h) => h.id === editId) ?? null;
  const store = portfolioStore.getState;
  return (
    <>
      {addOpen && <AddHoldingDialog onClose={() => store().setAddModalOpen(false)} />}
      {editing && (
        <EditHoldingDialog
          holding={editing}
          onClose={() => store().setEditModalHoldingId(null)}
          onDelete={() => {
            store().setEditModalHoldingId(null);
            setRemoving(editing);
          }}
        />
      )}
      {removing && (
        <ConfirmDialog
          message={say(T.table.removeAsk, { symbol: removing.symbol }, language)}
          confirmLabel={pick(T.table.delete, language)}
          onConfirm={() => void store().removeHolding(removing.id)}
          onClose={() => setRemoving(null)}
        />
      )}
    </>
  );
}

export default function PortfolioPanel(_props: PanelBodyProps) {
  const userId = useFullAccountId();
  usePortfolioLoads(userId);
  const portfolio = usePortfolioStore((s) => s.portfolio);
  const loading = usePortfolioStore((s) => s.loading);
  const error = usePortfolioStore((s) => s.error);
  const errorStatus = usePortfolioStore((s) => s.errorStatus);
  const [removing, setRemoving] = useState<Holding | null>(null);
  const root = useRef<HTMLDivElement>(null);
  const height = useHeight(root);
  const holdings = useMemo(() => portfolio?.holdings ?? [], [portfolio]);
  const figures = useMemo(() => headline(holdings), [holdings]);
  const slices = useMemo(() => donutSlices(holdings, figures.value), [holdings, figures.value]);

  let body;
  if (!userId) body = <EmptyState canAdd={false} />;
  else if (!portfolio && error) body = <Problem status={errorStatus} message={error} />;
  else if (!portfolio) body = <div className="pf-skeleton" data-testid="pf-skeleton" aria-busy="true" />;
  else if (holdings.length === 0)
    body = (
      <>
        <EmptyState canAdd />
        <BrokerageSection heading={false} />
      </>
    );
  else
    body = (
      <>
        <Header figures={figures} name={portfolio.name} />
        <PerformanceChart height={Math.max(CHART_MIN_PX, Math.round(height * CHART_SHARE))} simpleReturn={figures.totalReturnPercent} />
        <SummaryStrip holdings={holdings} totalValue={figures.value} />
        <div className="pf-holdings">
          {slices.length > 0 && <Allocation slices={slices} onOpen={(symbol) => openAsset(holdings.find((h) => h.symbol === symbol) ?? { symbol, assetType: 'STOCK' })} />}
          <HoldingsTable holdings={holdings} totalValue={figures.value} onOpen={openAsset} onDelete={setRemoving} />
        </div>
        <BrokerageSection heading />
        <RiskSection />
        <BenchmarkSection />
        <CorrelationSection />
        <SectorSection />
      </>
    );

  return (
    <div className="pf-panel" ref={root} data-testid="portfolio-panel" aria-busy={loading}>
      {body}
      {userId && <Dialogs removing={removing} setRemoving={setRemoving} />}
    </div>
  );
}
