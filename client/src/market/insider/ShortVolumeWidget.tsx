// "FINRA Short Volume": the daily share of short volume for one symbol over 30 days.
import { pick, say, useLanguage } from '../../core';
import { useWindowEvent } from '../../workspace';
import { readShortVolume, shortVolumePath, SQUEEZE_PERCENT, type ShortVolumeDay } from './records';
import { SymbolPicker, useSymbolChoice } from './SymbolPicker';
import { INSIDER_TEXT } from './texts';
import { useRecord } from './useRecord';
import '../market.css';

const TREND_CLASS = { rising: 'mkt-down', falling: 'mkt-up', stable: 'mkt-muted' } as const;

function Bars({ series, label }: { series: ShortVolumeDay[]; label: string }) {
  const width = 300;
  const height = 100;
  const top = Math.max(SQUEEZE_PERCENT * 1.25, ...series.map((d) => d.shortPercent));
  const y = (v: number) => height - (v / top) * height;
  const step = width / Math.max(1, series.length);
  // The label is HTML over the chart: the stretched drawing would stretch text with it, and a
  // background keeps it readable where tall bars pass behind it.
  return (
    <div className="mkt-short">
      <svg className="mkt-short__bars" viewBox={`0 0 ${width} ${height}`} preserveAspectRatio="none" data-testid="short-bars">
        {series.map((d, i) => (
          <rect key={d.date} x={i * step + 1} y={y(d.shortPercent)} width={Math.max(1, step - 2)} height={height - y(d.shortPercent)} fill={d.shortPercent >= SQUEEZE_PERCENT ? '#ef4444' : '#64748b'}>
            <title>{`${d.date} · ${d.shortPercent.toFixed(1)}%`}</title>
          </rect>
        ))}
        <line x1="0" x2={width} y1={y(SQUEEZE_PERCENT)} y2={y(SQUEEZE_PERCENT)} stroke="#ef4444" strokeDasharray="4 3" vectorEffect="non-scaling-stroke" />
      </svg>
      <span className="mkt-short__line-label" style={{ top: `${(y(SQUEEZE_PERCENT) / height) * 100}%` }}>
        {label}
      </span>
    </div>
  );
}

export default function ShortVolumeWidget() {
  const language = useLanguage();
  const t = (pair: { en: string; es: string }) => pick(pair, language);
  const { symbol, choose, stocks } = useSymbolChoice();
  useWindowEvent('vexa:focus-widget', (payload) => {
    if (payload.widget !== 'short-volume' || !payload.symbol) return false;
    choose(payload.symbol);
  });
  const load = useRecord(() => shortVolumePath(symbol, 30), [symbol], readShortVolume);
  const data = load.data;
  const latest = data?.summary.latest ?? data?.series[data.series.length - 1] ?? null;
  return (
    <div className="mkt-widget" data-testid="short-volume" data-symbol={symbol}>
      <SymbolPicker symbol={symbol} stocks={stocks} onChoose={choose} />
      <div className="mkt-widget__body">
        {!data && load.error !== null ? (
          <div className="mkt-empty" role="alert">
            <div className="mkt-down">{t(INSIDER_TEXT.short.failed)}</div>
            <button type="button" className="mkt-link" onClick={load.retry}>
              {t(INSIDER_TEXT.retry)}
            </button>
          </div>
        ) : !data ? (
          <div className="mkt-skeleton mkt-skeleton--line" />
        ) : data.series.length === 0 ? (
          <div className="mkt-empty">{t(INSIDER_TEXT.short.empty)}</div>
        ) : (
          <>
            <div className="mkt-toolbar">
              <span className="mkt-muted">{t(INSIDER_TEXT.short.latest)}</span>
              <b className="mkt-mono" data-testid="short-latest">
                {latest ? `${latest.shortPercent.toFixed(1)}%` : '—'}
              </b>
              <span className={`mkt-badge ${TREND_CLASS[data.summary.trend]}`}>{t(INSIDER_TEXT.short[data.summary.trend])}</span>
              {data.summary.squeezeFlag && (
                <span className="mkt-badge mkt-down" title={say(INSIDER_TEXT.short.squeezeTip, { value: latest ? latest.shortPercent.toFixed(1) : '—' }, language)}>
                  {t(INSIDER_TEXT.short.squeeze)}
                </span>
              )}
              <span className="mkt-spacer" />
              <b className="mkt-mono">{data.symbol}</b>
            </div>
            <Bars series={data.series} label={t(INSIDER_TEXT.short.line)} />
            <div className="mkt-panel__foot">
              <span>{say(INSIDER_TEXT.short.footer, { avg: data.summary.avgShortPercent === null ? '—' : data.summary.avgShortPercent.toFixed(1), n: data.summary.sampleSize }, language)}</span>
              <span>{t(INSIDER_TEXT.short.source)}</span>
            </div>
          </>
        )}
      </div>
    </div>
  );
}
