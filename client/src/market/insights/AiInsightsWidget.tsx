// "Vexa AI Insights": the daily outlook streamed from the backend, indicators first and then the
// summary in pieces. A refresh or unmount cancels the running stream without a word.
import { useEffect, useRef, useState } from 'react';
import { RefreshCw } from 'lucide-react';
import { pick, useLanguage } from '../../core';
import { formatClock } from '../../ui';
import { isRecord, num } from '../dashboard/overview';
import { streamOutlook, type OutlookEvent } from './outlookStream';
import { leadersAndLaggards, parseSummary, signedPct, spreadBp, toneOf, vixLabel, type Inline, type SummaryBlock } from './outlookText';
import { INSIGHTS_TEXT } from './texts';
import '../market.css';

interface Outlook {
  streaming: boolean;
  indicators: Record<string, unknown> | null;
  text: string;
  generatedAt: string | null;
  error: string | null;
}

const START: Outlook = { streaming: true, indicators: null, text: '', generatedAt: null, error: null };

function apply(state: Outlook, event: OutlookEvent): Outlook {
  switch (event.type) {
    case 'data':
      return event.section === 'macro_indicators' ? { ...state, indicators: event.data } : state;
    case 'summary_chunk':
      return { ...state, text: state.text + event.content };
    case 'done':
      return { ...state, streaming: false, generatedAt: event.generatedAt };
    case 'error':
      return { ...state, streaming: false, error: event.error };
  }
}

export default function AiInsightsWidget() {
  const language = useLanguage();
  const t = (pair: { en: string; es: string }) => pick(pair, language);
  const [run, setRun] = useState(0);
  const [outlook, setOutlook] = useState<Outlook>(START);
  const body = useRef<HTMLDivElement>(null);

  useEffect(() => {
    const controller = new AbortController();
    const onEvent = (event: OutlookEvent) => {
      if (controller.signal.aborted) return;
      setOutlook((s) => apply(s, event));
      if (event.type === 'summary_chunk') requestAnimationFrame(() => body.current?.scrollTo({ top: body.current.scrollHeight }));
    };
    streamOutlook(onEvent, controller.signal).then(
      // The end of the body while still streaming counts as done.
      () => !controller.signal.aborted && setOutlook((s) => (s.streaming ? { ...s, streaming: false } : s)),
      (error: unknown) => {
        if (controller.signal.aborted) return;
        const message = error instanceof Error && error.message ? error.message : t(INSIGHTS_TEXT.failed);
        setOutlook((s) => ({ ...s, streaming: false, error: message }));
      },
    );
    return () => controller.abort();
    // eslint-disable-next-line react-hooks/exhaustive-deps
  }, [run]);

  const refresh = () => {
    setOutlook(START);
    setRun((n) => n + 1);
  };

  const tone = outlook.text ? toneOf(outlook.text) : null;
  return (
    <div className="mkt-widget" data-testid="ai-insights">
      <div className="mkt-toolbar">
        <b>{t(INSIGHTS_TEXT.brand)}</b>
        {tone && (
          <span className={`mkt-chip mkt-insights__tone--${tone.toLowerCase()}`} data-testid="insights-tone">
            {t(INSIGHTS_TEXT.tones[tone])}
          </span>
        )}
        {outlook.generatedAt && <span className="mkt-note">{formatClock(outlook.generatedAt, { missing: '' })}</span>}
        <span className="mkt-spacer" />
        <button type="button" className="mkt-icon-btn" title={t(INSIGHTS_TEXT.refresh)} aria-label={t(INSIGHTS_TEXT.refresh)} disabled={outlook.streaming} onClick={refresh}>
          <RefreshCw size={13} aria-hidden />
        </button>
      </div>
      {outlook.indicators && <Indicators data={outlook.indicators} t={t} />}
      <div className="mkt-widget__body mkt-insights__body" ref={body} data-testid="insights-body">
        {outlook.streaming && !outlook.text && <div className="mkt-empty">{t(INSIGHTS_TEXT.analyzing)}</div>}
        {outlook.error && <div className="mkt-down mkt-insights__error">{outlook.error}</div>}
        {parseSummary(outlook.text).map((block, i) => (
          <SummaryLine key={i} block={block} />
        ))}
        {!outlook.streaming && !outlook.error && outlook.text && <div className="mkt-note">{t(INSIGHTS_TEXT.powered)}</div>}
      </div>
    </div>
  );
}

function Indicators({ data, t }: { data: Record<string, unknown>; t: (pair: { en: string; es: string }) => string }) {
  const vix = isRecord(data.vix) ? data.vix : {};
  const dxy = isRecord(data.dxy) ? data.dxy : {};
  const yields = isRecord(data.treasuryYields) ? data.treasuryYields : {};
  const breadth = isRecord(data.breadth) ? data.breadth : {};
  const vixLevel = num(vix.level);
  const vixChange = num(vix.changePercent);
  const dxyLevel = num(dxy.level);
  const dxyChange = num(dxy.changePercent);
  const spread = num(yields.spread2Y10Y);
  const ratio = num(breadth.advanceDeclineRatio);
  const above50 = num(breadth.percentAbove50dma);
  const above200 = num(breadth.percentAbove200dma);
  const advancers = num(breadth.advancers);
  const decliners = num(breadth.decliners);
  const { leaders, laggards } = leadersAndLaggards(data.sectorPerformance);
  const sectors = (list: typeof leaders) => list.map((s) => `${s.sector} ${signedPct(s.avgChange, 1)}`).join(', ');
  return (
    <div className="mkt-insights__indicators mkt-mono" data-testid="insights-indicators">
      {vixLevel !== null && (
        <span>
          VIX {vixLevel.toFixed(1)} {vixChange !== null && signedPct(vixChange)} {t(vixLabel(vixLevel))}
        </span>
      )}
      {dxyLevel !== null && (
        <span>
          DXY {dxyLevel.toFixed(2)} {dxyChange !== null && signedPct(dxyChange)}
        </span>
      )}
      {spread !== null && (
        <span>
          10Y-2Y {spreadBp(spread)} {yields.isInverted === true && <b className="mkt-down">{t(INSIGHTS_TEXT.inverted)}</b>}
        </span>
      )}
      {ratio !== null && (
        <span>
          A/D <span className={ratio > 1 ? 'mkt-up' : ratio < 0.5 ? 'mkt-down' : ''}>{ratio.toFixed(2)}</span> {typeof breadth.signal === 'string' ? breadth.signal : ''}
        </span>
      )}
      {(above50 !== null || above200 !== null || advancers !== null) && (
        <span>
          {above50 !== null && `>50d: ${above50.toFixed(1)}% `}
          {above200 !== null && `>200d: ${above200.toFixed(1)}% `}
          {advancers !== null && decliners !== null && `${advancers}A / ${decliners}D`}
        </span>
      )}
      {leaders.length > 0 && (
        <span className="mkt-insights__sectors">
          {t(INSIGHTS_TEXT.leaders)}
          <span className="mkt-up">{sectors(leaders)}</span>
        </span>
      )}
      {laggards.length > 0 && (
        <span className="mkt-insights__sectors">
          {t(INSIGHTS_TEXT.laggards)}
          <span className="mkt-down">{sectors(laggards)}</span>
        </span>
      )}
    </div>
  );
}

const Parts = ({ parts }: { parts: Inline[] }) => (
  <>
    {parts.map((p, i) => (p.bold ? <strong key={i}>{p.text}</strong> : <span key={i}>{p.text}</span>))}
  </>
);

/** One block of the summary, drawn from text nodes only: the summary never becomes markup. */
function SummaryLine({ block }: { block: SummaryBlock }) {
  switch (block.kind) {
    case 'table':
      return (
        <table className="mkt-table mkt-insights__table">
          <thead>
            <tr>
              {block.head.map((cell, i) => (
                <th key={i} className="mkt-insights__th">
                  <Parts parts={cell} />
                </th>
              ))}
            </tr>
          </thead>
          <tbody>
            {block.rows.map((row, r) => (
              <tr key={r}>
                {row.map((cell, i) => (
                  <td key={i}>
                    <Parts parts={cell} />
                  </td>
                ))}
              </tr>
            ))}
          </tbody>
        </table>
      );
    case 'h1':
    case 'h2':
      return (
        <h4 className="mkt-insights__h">
          <Parts parts={block.parts} />
        </h4>
      );
    case 'h3':
      return (
        <h5 className="mkt-insights__h3">
          <Parts parts={block.parts} />
        </h5>
      );
    case 'bullet':
      return (
        <div className="mkt-insights__bullet">
          • <Parts parts={block.parts} />
        </div>
      );
    case 'item':
      return (
        <div className="mkt-insights__bullet">
          {block.marker} <Parts parts={block.parts} />
        </div>
      );
    default:
      return (
        <p className="mkt-insights__p">
          <Parts parts={block.parts} />
        </p>
      );
  }
}
