// A pinned chart, table or output on the Dashboard. A pinned chart draws a fresh year of daily
// bars for its symbol, and falls back to the bars it was pinned with.
import { useEffect, useState } from 'react';
import { useLanguage } from '../../core';
import { ASSET_CLASSES, marketData, type AssetClass, type Bar } from '../../market';
import type { WidgetBodyProps } from '../../workspace';
import { chartSymbol, chartTitle, isRecord, readPriceChart } from '../charts/payload';
import { PriceCard } from '../charts/AnswerCharts';
import { chatText, tr } from '../texts';
import { copyText, useFlash } from '../views/clipboard';
import { cellText, MAX_ROWS, tableColumns, tableRows } from './pinTable';
import { useDashboardPinsStore } from './usePinsStore';
import '../views/chat.css';

const PIN_PREFIX = 'pin:';

function assetClassOf(payload: Record<string, unknown>): AssetClass {
  const raw = String(payload.assetType ?? payload.type ?? '').toUpperCase();
  return (ASSET_CLASSES as readonly string[]).includes(raw) ? (raw as AssetClass) : 'STOCK';
}

function PinnedChart({ payload }: { payload: unknown }) {
  const language = useLanguage();
  const record = isRecord(payload) ? payload : null;
  const symbol = record ? chartSymbol(record) : undefined;
  const [fresh, setFresh] = useState<Bar[] | null | 'loading'>(symbol ? 'loading' : null);

  useEffect(() => {
    if (!symbol || !record) return;
    let live = true;
    marketData
      .fetchBars(symbol, assetClassOf(record), '1Y')
      .then((bars) => live && setFresh(bars.length > 0 ? bars : null))
      .catch(() => live && setFresh(null));
    return () => {
      live = false;
    };
    // The symbol decides the fetch; the rest of the payload does not change for a pin.
    // eslint-disable-next-line react-hooks/exhaustive-deps
  }, [symbol]);

  if (!record) return <div className="chat-muted chat-center">{tr(chatText.pins.missing, undefined, language)}</div>;
  if (fresh === 'loading') return <div className="chat-muted chat-center">{tr(chatText.pins.loading, undefined, language)}</div>;
  const series = fresh ? { bars: readPriceChart({ bars: fresh }).bars, lines: [] } : readPriceChart(record);
  if (series.bars.length === 0) return <div className="chat-muted chat-center">{tr(chatText.pins.noBars, undefined, language)}</div>;
  return <PriceCard series={series} title={chartTitle(record)} />;
}

function PinnedTable({ payload }: { payload: unknown }) {
  const language = useLanguage();
  const rows = tableRows(payload);
  if (rows.length === 0) return <div className="chat-muted chat-center">{tr(chatText.pins.noRows, undefined, language)}</div>;
  const columns = tableColumns(rows);
  const hidden = rows.length - MAX_ROWS;
  return (
    <div className="chat-scroll-x">
      <table className="chat-table" data-testid="pin-table">
        <thead>
          <tr>
            {columns.map((c) => (
              <th key={c}>{c}</th>
            ))}
          </tr>
        </thead>
        <tbody>
          {rows.slice(0, MAX_ROWS).map((row, n) => (
            <tr key={n}>
              {columns.map((c) => (
                <td key={c}>{cellText(row[c])}</td>
              ))}
            </tr>
          ))}
        </tbody>
      </table>
      {hidden > 0 && <div className="chat-muted">{tr(hidden === 1 ? chatText.pins.hiddenRow : chatText.pins.hiddenRows, { n: hidden }, language)}</div>}
    </div>
  );
}

function PinnedJson({ payload }: { payload: unknown }) {
  const language = useLanguage();
  const [copied, flash] = useFlash(1500);
  const text = JSON.stringify(payload, null, 2) ?? '';
  return (
    <div className="chat-pin-json">
      <button type="button" title={tr(chatText.pins.copyJson, undefined, language)} onClick={() => void copyText(text).then((ok) => ok && flash())}>
        {tr(copied ? chatText.answer.copied : chatText.pins.copy, undefined, language)}
      </button>
      <pre>{text}</pre>
    </div>
  );
}

export default function PinWidget({ widgetId }: WidgetBodyProps) {
  const language = useLanguage();
  const id = widgetId.startsWith(PIN_PREFIX) ? widgetId.slice(PIN_PREFIX.length) : widgetId;
  const pin = useDashboardPinsStore((s) => s.pins.find((p) => p.id === id));
  if (!pin) return <div className="chat-muted chat-center">{tr(chatText.pins.missing, undefined, language)}</div>;
  return (
    <div className="chat-pin" data-testid="pin-widget" data-kind={pin.kind}>
      {pin.kind === 'chart' ? <PinnedChart payload={pin.payload} /> : pin.kind === 'table' ? <PinnedTable payload={pin.payload} /> : <PinnedJson payload={pin.payload} />}
    </div>
  );
}
