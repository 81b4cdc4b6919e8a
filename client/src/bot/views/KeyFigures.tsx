// The key figures of the active portfolio, with the advanced ones behind a remembered switch.
import { pick, useLanguage } from '../../core';
import { formatFixed } from '../../ui';
import { DASH, formatBotNumber, formatBotPercent } from '../model/format';
import type { BotMetrics, BotSummary } from '../model/types';
import { botStore, useBotStore } from '../state/stores';
import { BOT_TEXT as T } from '../texts';
import { FigureCard, Signed } from './parts';

const times100 = (v: number | null) => (v === null ? null : v * 100);
const onePercent = (v: number | null) => (v === null ? DASH : `${formatFixed(v, 1)}%`);

export function KeyFigures({ summary, metrics }: { summary: BotSummary | undefined; metrics: BotMetrics | undefined }) {
  const language = useLanguage();
  const expanded = useBotStore((s) => s.metricsPanelExpanded);
  const F = T.figures;
  const m = metrics;
  const alpha = times100(m?.alpha ?? null);
  return (
    <section className="bot-figures" data-testid="bot-figures">
      <div className="bot-figures__row">
        <FigureCard label={F.totalReturn} hint={F.totalReturnHint}>
          <Signed value={summary?.totalReturnPct}>{formatBotPercent(summary?.totalReturnPct)}</Signed>
        </FigureCard>
        <FigureCard label={F.ytd} hint={F.ytdHint}>
          <Signed value={summary?.ytdReturnPct}>{formatBotPercent(summary?.ytdReturnPct)}</Signed>
        </FigureCard>
        <FigureCard label={F.vsBenchmark} hint={F.vsBenchmarkHint}>
          <Signed value={alpha}>{formatBotPercent(alpha)}</Signed>
        </FigureCard>
        <FigureCard label={F.winRate} hint={F.winRateHint}>
          {onePercent(times100(m?.winRate ?? null))}
        </FigureCard>
      </div>
      <button type="button" className="bot-link" onClick={() => botStore.getState().setMetricsPanelExpanded(!expanded)}>
        {pick(expanded ? F.hideAdvanced : F.showAdvanced, language)}
      </button>
      {expanded && (
        <div className="bot-figures__row" data-testid="bot-advanced">
          <FigureCard label={F.sharpe} hint={F.sharpeHint}>
            {formatBotNumber(m?.sharpe30d)}
          </FigureCard>
          <FigureCard label={F.sortino} hint={F.sortinoHint}>
            {formatBotNumber(m?.sortino30d)}
          </FigureCard>
          <FigureCard label={F.calmar} hint={F.calmarHint}>
            {formatBotNumber(m?.calmar)}
          </FigureCard>
          <FigureCard label={F.maxDrawdown} hint={F.maxDrawdownHint}>
            <span className="bot-tone bot-tone--down">{m?.maxDdPct == null ? DASH : `${formatFixed(m.maxDdPct * 100, 2)}%`}</span>
          </FigureCard>
          <FigureCard label={F.beta} hint={F.betaHint}>
            {formatBotNumber(m?.beta)}
          </FigureCard>
          <FigureCard label={F.avgHold}>{m?.avgHoldDays == null ? DASH : `${formatFixed(m.avgHoldDays, 1)}d`}</FigureCard>
          <FigureCard label={F.avgWin}>
            <Signed value={m?.avgWin}>{formatBotPercent(times100(m?.avgWin ?? null))}</Signed>
          </FigureCard>
          <FigureCard label={F.avgLoss}>
            <span className="bot-tone bot-tone--down">{formatBotPercent(times100(m?.avgLoss ?? null))}</span>
          </FigureCard>
          <FigureCard label={F.totalTrades}>{m?.totalTrades == null ? DASH : String(m.totalTrades)}</FigureCard>
        </div>
      )}
    </section>
  );
}
