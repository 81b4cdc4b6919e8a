// What the Dashboard panel shows above its grid: the market-hours strip, the ticker tape, and the
// state of the first load. Mounting it keeps the dashboard data polling.
import { pick, say, useLanguage } from '../../core';
import { MarketHoursStrip } from '../hours/MarketHoursStrip';
import { DASH_TEXT } from './texts';
import { TickerTape } from './TickerTape';
import { useDashboardStore, useDashboardSubscription } from './useDashboardStore';
import '../market.css';

export default function DashboardTop() {
  useDashboardSubscription();
  const language = useLanguage();
  const hasData = useDashboardStore((s) => s.data !== null);
  const loading = useDashboardStore((s) => s.loading);
  const error = useDashboardStore((s) => s.error);
  let notice: string | null = null;
  if (!hasData && error && !loading) notice = say(DASH_TEXT.loadFailed, { error }, language);
  else if (!hasData) notice = pick(DASH_TEXT.loadingMarketData, language);
  return (
    <div className="mkt-top">
      <MarketHoursStrip />
      <TickerTape />
      {notice && (
        <div className="mkt-top__notice" role="status" data-testid="dashboard-notice">
          {notice}
        </div>
      )}
    </div>
  );
}
