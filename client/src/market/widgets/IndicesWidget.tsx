// "Indices & VIX": the VIX gauge and one card per index fund, yield and dollar level.
import { pick, useLanguage } from '../../core';
import { formatFixed, formatMoney, formatVolume } from '../../ui';
import { openAsset, onActivateKey } from '../dashboard/openAsset';
import { entriesOf, listOf, num, snapshotFigures, type IndexLevel, type MarketOverview, type Snapshot } from '../dashboard/overview';
import { useDashboardStore, useDashboardSubscription } from '../dashboard/useDashboardStore';
import { markerPercent, vixLabel, vixTerm, bps } from './overviewMath';
import { ChangeChip, toneOf } from './parts';
import { INDEX_LABELS, WIDGET_TEXT } from './texts';
import '../market.css';

const level = (data: MarketOverview, ...symbols: string[]) => listOf<IndexLevel>(data.globalMarketIndices).find((l) => symbols.includes(l.symbol));

function VixGauge({ data }: { data: MarketOverview }) {
  const language = useLanguage();
  const entry = level(data, '^VIX', 'VIX');
  const snap = data.globalIndices?.VIXY;
  if (!entry && !snap) return null;
  const figures = snapshotFigures(snap);
  const vix = entry ? (num(entry.price) ?? 0) : figures.price;
  const change = entry ? (num(entry.change) ?? 0) : figures.change;
  const pct = entry ? (num(entry.changePercent) ?? 0) : figures.changePercent;
  const label = vixLabel(vix);
  const term = vixTerm(vix, num(level(data, '^VIX3M', 'VIX3M')?.price));
  const open = () => openAsset('VIXY', 'VIX', 'STOCK');
  return (
    <div className="mkt-card mkt-card--link" role="button" tabIndex={0} onClick={open} onKeyDown={onActivateKey(open)} data-testid="vix-gauge">
      <div className="mkt-card__label">{pick(WIDGET_TEXT.vixGauge, language)}</div>
      <div className="mkt-card__price">{vix.toFixed(2)}</div>
      <div className={toneOf(change)}>
        {change >= 0 ? '+' : '-'}
        {Math.abs(change).toFixed(2)} ({pct >= 0 ? '+' : ''}
        {pct.toFixed(2)}%)
      </div>
      <div className="mkt-card__note">{pick(WIDGET_TEXT[label as keyof typeof WIDGET_TEXT], language)}</div>
      <div className="mkt-bar mkt-bar--vix">
        <span className="mkt-bar__marker" style={{ left: `${markerPercent(vix / 80)}%` }} />
      </div>
      <div className="mkt-bar__ends">
        <span>{pick(WIDGET_TEXT.greed, language)}</span>
        <span>{pick(WIDGET_TEXT.fear, language)}</span>
      </div>
      {term && (
        <div className="mkt-card__note">
          VIX/VIX3M: {term.ratio.toFixed(2)} {pick(WIDGET_TEXT[term.shape], language)}
        </div>
      )}
    </div>
  );
}

interface Card {
  symbol: string;
  kind: 'snapshot' | 'yield' | 'level';
  clickable: boolean;
  snapshot?: Snapshot;
  price: number;
  change: number;
  changePercent: number;
}

function cards(data: MarketOverview): Card[] {
  const out: Card[] = entriesOf<Snapshot>(data.indices).map(([symbol, snapshot]) => {
    const f = snapshotFigures(snapshot);
    return { symbol, kind: 'snapshot', clickable: true, snapshot, price: f.price, change: f.change, changePercent: f.changePercent };
  });
  const tnx = level(data, '^TNX', 'TNX');
  const tnxSnap = data.globalIndices?.TNX;
  if (tnx || tnxSnap) {
    const f = snapshotFigures(tnxSnap);
    out.push({ symbol: 'TNX', kind: 'yield', clickable: false, price: tnx ? (num(tnx.price) ?? 0) : f.price, change: tnx ? (num(tnx.change) ?? 0) : f.change, changePercent: 0 });
  }
  const dxy = level(data, 'DX-Y.NYB', 'DXY');
  const dxySnap = data.globalIndices?.DXY;
  if (dxy) out.push({ symbol: 'DXY', kind: 'level', clickable: false, price: num(dxy.price) ?? 0, change: num(dxy.change) ?? 0, changePercent: num(dxy.changePercent) ?? 0 });
  else if (dxySnap) {
    const f = snapshotFigures(dxySnap);
    out.push({ symbol: 'DXY', kind: 'snapshot', clickable: false, snapshot: dxySnap, price: f.price, change: f.change, changePercent: f.changePercent });
  }
  for (const symbol of ['EFA', 'EWG', 'EWJ', 'FXI']) {
    const snapshot = data.globalIndices?.[symbol];
    if (!snapshot) continue;
    const f = snapshotFigures(snapshot);
    out.push({ symbol, kind: 'snapshot', clickable: false, snapshot, price: f.price, change: f.change, changePercent: f.changePercent });
  }
  return out;
}

function IndexCard({ card }: { card: Card }) {
  const label = INDEX_LABELS[card.symbol] ?? card.symbol;
  const currency = card.snapshot?.currency;
  const bar = card.snapshot?.dailyBar;
  const high52 = num(card.snapshot?.week52High);
  const low52 = num(card.snapshot?.week52Low);
  const volume = num(bar?.v) ?? 0;
  const avg = num(card.snapshot?.avgVolume) ?? 0;
  const open = () => openAsset(card.symbol, label, 'STOCK');
  return (
    <div
      className={`mkt-card ${card.clickable ? 'mkt-card--link' : ''}`}
      role={card.clickable ? 'button' : undefined}
      tabIndex={card.clickable ? 0 : undefined}
      onClick={card.clickable ? open : undefined}
      onKeyDown={card.clickable ? onActivateKey(open) : undefined}
      data-symbol={card.symbol}
    >
      <div className="mkt-card__label">{label}</div>
      <div className="mkt-card__price">
        {card.kind === 'yield' ? `${formatFixed(card.price, 2)}%` : card.kind === 'level' ? formatFixed(card.price, 2) : formatMoney(card.price, currency)}
      </div>
      <div className={toneOf(card.change)}>
        {card.kind === 'yield'
          ? bps(card.change)
          : card.kind === 'level'
            ? `${card.change >= 0 ? '+' : ''}${formatFixed(card.change, 2)}`
            : `${card.change >= 0 ? '+' : '-'}${formatMoney(Math.abs(card.change), currency)}`}{' '}
        {card.kind !== 'yield' && <ChangeChip percent={card.changePercent} />}
      </div>
      {card.kind === 'snapshot' && bar && (
        <div className="mkt-card__note">
          O {formatFixed(num(bar.o), 2)} H {formatFixed(num(bar.h), 2)} L {formatFixed(num(bar.l), 2)}
          {volume > 0 && ` V ${formatVolume(volume)}`}
          {volume > 0 && avg > 0 && (
            <div>
              Vol: {formatVolume(volume)} (Avg: {formatVolume(avg)})
            </div>
          )}
        </div>
      )}
      {high52 !== null && low52 !== null && (
        <>
          <div className="mkt-bar mkt-bar--52w">
            <span className="mkt-bar__marker" style={{ left: `${high52 === low52 ? 50 : markerPercent((card.price - low52) / (high52 - low52))}%` }} />
          </div>
          <div className="mkt-card__note">
            52W {low52.toFixed(0)} – {high52.toFixed(0)}
          </div>
        </>
      )}
    </div>
  );
}

export default function IndicesWidget() {
  useDashboardSubscription();
  const data = useDashboardStore((s) => s.data);
  if (!data) return null;
  return (
    <div className="mkt-widget" data-testid="indices-widget">
      <div className="mkt-widget__body mkt-cards">
        <VixGauge data={data} />
        {cards(data).map((card) => (
          <IndexCard key={card.symbol} card={card} />
        ))}
      </div>
    </div>
  );
}
