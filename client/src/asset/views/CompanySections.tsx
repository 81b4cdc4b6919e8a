// The company sections of a stock: key statistics, earnings, analyst ratings, profile, dividends,
// regulatory filings and politician trades.
import { useState } from 'react';
import { Sparkles } from 'lucide-react';
import { pick, say, useLanguage } from '../../core';
import type { AssetDescriptor } from '../../market';
import { formatFixed, formatGrouped, formatLarge, formatMoney, MISSING, openOutsideLink, safeOutsideUrl } from '../../ui';
import { filingDescription, filingRows, filingUrl, readFiling, type Filing } from '../model/filings';
import { list, num, rec, text, type Rec } from '../model/records';
import { ASSET_TEXT } from '../texts';
import { Section, Stat } from './parts';
import { sendToChat } from './runAnalysis';

const T = ASSET_TEXT.sections;

const currencySign = (currency: string) => formatMoney(0, currency).replace(/[\d.,\s]/g, '') || '$';

export function KeyStatistics({ asset, fundamentals }: { asset: AssetDescriptor; fundamentals: Rec }) {
  const language = useLanguage();
  const stats = rec(fundamentals.keyStats);
  if (!stats) return null;
  const currency = text(fundamentals.currency) ?? text(stats.currency) ?? text(rec(fundamentals.company)?.currency) ?? 'USD';
  const sign = currencySign(currency);
  const money = (v: unknown) => formatMoney(num(v), currency);
  const big = (v: unknown) => formatLarge(num(v), { prefix: sign });
  const two = (v: unknown) => formatFixed(num(v), 2);
  const present = (v: unknown) => num(v) !== undefined;
  const nonZero = (v: unknown) => (num(v) ?? 0) !== 0;
  const groups: Array<[string, Array<[string, string] | null>]> = [
    [
      pick(T.valuation, language),
      [
        nonZero(stats.marketCap) ? ['Market Cap', big(stats.marketCap)] : null,
        present(stats.peRatio) ? ['P/E', two(stats.peRatio)] : null,
        present(stats.pbRatio) ? ['P/B', two(stats.pbRatio)] : null,
        present(stats.priceToSales) ? ['P/S', two(stats.priceToSales)] : null,
        present(stats.evToEbitda) ? ['EV/EBITDA', two(stats.evToEbitda)] : null,
      ],
    ],
    [
      pick(T.profitability, language),
      [
        present(stats.basicEps) ? ['EPS', money(stats.basicEps)] : null,
        present(stats.roe) ? ['ROE', `${two(stats.roe)}%`] : null,
        present(stats.roic) ? ['ROIC', `${two(stats.roic)}%`] : null,
        present(stats.revenue) ? [pick(T.revenue, language), big(stats.revenue)] : null,
        present(stats.netIncome) ? ['Net Income', big(stats.netIncome)] : null,
      ],
    ],
    [
      pick(T.health, language),
      [
        present(stats.debtToEquity) ? ['D/E', two(stats.debtToEquity)] : null,
        present(stats.currentRatio) ? ['Current Ratio', two(stats.currentRatio)] : null,
        present(stats.fcfPerShare) ? ['FCF/Share', money(stats.fcfPerShare)] : null,
        // The yield arrives as a percent already.
        present(stats.dividendYield) ? ['Div Yield', `${two(stats.dividendYield)}%`] : null,
        nonZero(stats.annualDividend) ? ['Ann. Dividend', money(stats.annualDividend)] : null,
      ],
    ],
    [pick(T.market, language), [present(stats.sharesOutstanding) ? ['Shares Out', formatLarge(num(stats.sharesOutstanding))] : null]],
  ];
  return (
    <Section title={pick(T.keyStats, language)} subtitle={pick(T.fundamentals, language)} asset={asset} kind="valuation" anchor="fundamentals" testId="asset-key-stats">
      {groups.map(([name, items]) => {
        const shown = items.filter((i): i is [string, string] => i !== null);
        if (shown.length === 0) return null;
        return (
          <div key={name}>
            <h4>{name}</h4>
            <div className="ast-grid">
              {shown.map(([label, value]) => (
                <Stat key={label} label={label} value={value} />
              ))}
            </div>
          </div>
        );
      })}
    </Section>
  );
}

export function EarningsSection({ asset, earnings }: { asset: AssetDescriptor; earnings: unknown }) {
  const language = useLanguage();
  const e = rec(earnings);
  const next = rec(e?.nextEarnings);
  const history = list(e?.history).slice(0, 8);
  if (!e || (!next && history.length === 0)) return null;
  const sign = currencySign(text(e.currency) ?? 'USD');
  const withEstimates = history.some((h) => (num(h.epsEstimate) ?? 0) !== 0);
  return (
    <Section title={pick(T.earnings, language)} asset={asset} kind="earnings" anchor="earnings" testId="asset-earnings">
      {next && (
        <div className="ast-line">
          <span>{pick(T.nextReport, language)}</span> <strong>{[text(next.date), text(next.time)].filter(Boolean).join(' ')}</strong>
          {(num(next.epsEstimate) ?? 0) !== 0 && (
            <span>
              {' '}
              {pick(T.estEps, language)} {formatFixed(num(next.epsEstimate), 2)}
            </span>
          )}
        </div>
      )}
      <table className="ast-table">
        <thead>
          <tr>
            <th>{pick(T.date, language)}</th>
            <th>EPS</th>
            {withEstimates && <th>{pick(T.est, language)}</th>}
            {withEstimates && <th>{pick(T.surprise, language)}</th>}
            <th>{pick(T.revenue, language)}</th>
          </tr>
        </thead>
        <tbody>
          {history.map((h, i) => {
            const surprise = num(h.epsSurprisePercent);
            return (
              <tr key={i}>
                <td>{text(h.date) ?? '—'}</td>
                <td>{formatFixed(num(h.epsActual), 2, { missing: '—' })}</td>
                {withEstimates && <td>{formatFixed(num(h.epsEstimate), 2, { missing: '—' })}</td>}
                {withEstimates && (
                  <td className={surprise === undefined ? undefined : surprise >= 0 ? 'ast-up' : 'ast-down'}>
                    {surprise === undefined ? '—' : `${surprise >= 0 ? '+' : ''}${formatFixed(surprise, 1)}%`}
                  </td>
                )}
                <td>{formatLarge(num(h.revenueActual), { prefix: sign, missing: '—' })}</td>
              </tr>
            );
          })}
        </tbody>
      </table>
    </Section>
  );
}

const CONSENSUS_TONE: Record<string, string> = { 'strong buy': 'up', buy: 'up', hold: 'warn', sell: 'down', 'strong sell': 'down' };

export function RatingsSection({ asset, ratings }: { asset: AssetDescriptor; ratings: unknown }) {
  const language = useLanguage();
  const r = rec(ratings);
  const counts = rec(r?.ratings);
  if (!r || !counts) return null;
  const consensus = text(r.consensus) ?? '';
  const parts: Array<[string, number]> = [
    ['Strong Buy', num(counts.strongBuy) ?? 0],
    ['Buy', num(counts.buy) ?? 0],
    ['Hold', num(counts.hold) ?? 0],
    ['Sell', num(counts.sell) ?? 0],
    ['Strong Sell', num(counts.strongSell) ?? 0],
  ];
  const total = num(counts.totalAnalysts) ?? parts.reduce((a, [, n]) => a + n, 0);
  const target = rec(r.priceTarget);
  const tgt = (v: unknown) => ((num(v) ?? 0) > 0 ? formatMoney(num(v), 'USD') : null);
  return (
    <Section title={pick(T.ratings, language)} asset={asset} kind="analyst-consensus" anchor="analysts" testId="asset-ratings">
      <div className="ast-line">
        <span className={`ast-badge ast-${CONSENSUS_TONE[consensus.toLowerCase()] ?? 'warn'}`}>{consensus}</span>{' '}
        <span>
          {total} {pick(total === 1 ? T.analyst : T.analysts, language)}
        </span>
      </div>
      <div className="ast-split">
        {parts.map(([name, n]) => (
          <span key={name} className={`ast-split__part ast-split__part--${name.replace(' ', '').toLowerCase()}`} style={{ width: `${(n / (total || 1)) * 100}%` }} />
        ))}
      </div>
      <div className="ast-small">
        {parts.map(([name, n]) => (
          <span key={name}>
            {name} {n}{' '}
          </span>
        ))}
      </div>
      {target && (num(target.consensus) ?? 0) > 0 && (
        <div className="ast-grid">
          {tgt(target.high) && <Stat label={pick(T.targetHigh, language)} value={tgt(target.high)} />}
          {tgt(target.low) && <Stat label={pick(T.targetLow, language)} value={tgt(target.low)} />}
          {tgt(target.consensus) && <Stat label={pick(T.consensus, language)} value={tgt(target.consensus)} />}
          {tgt(target.median) && <Stat label={pick(T.median, language)} value={tgt(target.median)} />}
        </div>
      )}
    </Section>
  );
}

/** A homepage as people read it: no scheme, no leading "www.", no trailing "/". */
export const bareAddress = (url: string) => url.replace(/^https?:\/\//i, '').replace(/^www\./i, '').replace(/\/$/, '');

export function ProfileSection({ asset, company }: { asset: AssetDescriptor; company: Rec }) {
  const language = useLanguage();
  const [expanded, setExpanded] = useState(false);
  const address = rec(company.address);
  const hq = [text(address?.city), text(address?.state)].filter(Boolean).join(', ');
  const homepage = safeOutsideUrl(company.homepage);
  const description = text(company.description);
  const fields: Array<[string, string | undefined]> = [
    [pick(T.sector, language), text(company.sector)],
    [pick(T.employees, language), num(company.totalEmployees) !== undefined ? formatGrouped(num(company.totalEmployees)) : undefined],
    [pick(T.hq, language), hq || undefined],
    [pick(T.ipo, language), text(company.listDate)],
  ];
  if (!fields.some(([, v]) => v) && !description) return null;
  const long = (description?.length ?? 0) > 200;
  return (
    <Section title={pick(T.profile, language)} asset={asset} anchor="profile" testId="asset-profile">
      <div className="ast-grid">{fields.map(([label, value]) => (value ? <Stat key={label} label={label} value={value} /> : null))}</div>
      {homepage && (
        <button type="button" className="ast-link" onClick={() => void openOutsideLink(homepage)}>
          {bareAddress(homepage)}
        </button>
      )}
      {description && <p className={long && !expanded ? 'ast-clamp' : undefined}>{description}</p>}
      {long && (
        <button type="button" className="ast-link" onClick={() => setExpanded((e) => !e)}>
          {pick(expanded ? T.showLess : T.showMore, language)}
        </button>
      )}
    </Section>
  );
}

const FREQUENCIES: Record<number, string> = { 1: 'Annual', 2: 'Semi-Annual', 4: 'Quarterly', 12: 'Monthly' };
export const frequencyText = (value: unknown): string => {
  const n = num(value);
  if (n === undefined) return MISSING;
  return FREQUENCIES[n] ?? `${n}x/yr`;
};

export function DividendsSection({ asset, dividends, currency }: { asset: AssetDescriptor; dividends: Rec[]; currency: string }) {
  const language = useLanguage();
  if (dividends.length === 0) return null;
  const sign = currencySign(currency);
  return (
    <Section title={pick(T.dividends, language)} asset={asset} anchor="dividends" testId="asset-dividends">
      <table className="ast-table">
        <thead>
          <tr>
            <th>{pick(T.exDate, language)}</th>
            <th>{pick(T.payDate, language)}</th>
            <th>{pick(T.amount, language)}</th>
            <th>{pick(T.frequency, language)}</th>
          </tr>
        </thead>
        <tbody>
          {dividends.slice(0, 6).map((d, i) => (
            <tr key={i}>
              <td>{text(d.exDate) ?? MISSING}</td>
              <td>{text(d.payDate) ?? MISSING}</td>
              <td>{num(d.amount) !== undefined ? `${sign}${formatFixed(num(d.amount), 4)}` : MISSING}</td>
              <td>{frequencyText(d.frequency)}</td>
            </tr>
          ))}
        </tbody>
      </table>
    </Section>
  );
}

function askAboutFiling(asset: AssetDescriptor, filing: Filing, description: string) {
  const question = `Analyze ${asset.symbol} SEC filing: Form ${filing.form} — ${description}, filed ${filing.filedDate ?? ''} (accession: ${filing.accessionNo ?? ''}). Key takeaways, risks, and implications?`;
  sendToChat(asset, `${description} - ${asset.symbol}`, question);
}

export function FilingsSection({ asset, filings }: { asset: AssetDescriptor; filings: unknown[] }) {
  const language = useLanguage();
  const parsed = list(filings)
    .map(readFiling)
    .filter((f): f is Filing => f !== null);
  if (parsed.length === 0) return null;
  const open = (f: Filing) => {
    const url = filingUrl(f);
    if (url) void openOutsideLink(url);
  };
  return (
    <Section title={pick(T.filings, language)} asset={asset} testId="asset-filings">
      {filingRows(parsed).map((row, i) => {
        if (row.kind === 'insiderRun') {
          const dates = row.filings.map((f) => f.filedDate).filter(Boolean) as string[];
          const newest = dates[0];
          const oldest = dates[dates.length - 1];
          return (
            <div key={i} className="ast-line" data-testid="filing-row">
              <span className="ast-tag">4</span> <span>{say(T.insiderRun, { count: row.filings.length }, language)}</span>{' '}
              <span className="ast-muted">
                {pick(T.filed, language)}
                {newest === oldest ? newest : `${oldest} — ${newest}`}
              </span>{' '}
              <button type="button" className="ast-link" onClick={() => open(row.filings[0])}>
                {pick(T.viewLatest, language)}
              </button>
            </div>
          );
        }
        const f = row.filing;
        const description = filingDescription(f);
        return (
          <div key={i} className="ast-line" data-testid="filing-row">
            <span className="ast-tag">{f.form}</span>{' '}
            <button type="button" className="ast-link" onClick={() => open(f)}>
              {description}
            </button>{' '}
            <span className="ast-muted">
              {pick(T.filed, language)}
              {f.filedDate}
              {f.reportDate && f.reportDate !== f.filedDate ? `${pick(T.report, language)}${f.reportDate}` : ''}
            </span>
            <button type="button" className="ast-btn ast-btn--icon" title={pick(T.analyzeFiling, language)} aria-label={pick(T.analyzeFiling, language)} onClick={() => askAboutFiling(asset, f, description)}>
              <Sparkles size={12} aria-hidden />
            </button>
          </div>
        );
      })}
    </Section>
  );
}

const PARTY_TONE: Record<string, string> = { D: 'blue', R: 'red', I: 'grey' };

export function PoliticiansSection({ asset, trades }: { asset: AssetDescriptor; trades: unknown[] }) {
  const language = useLanguage();
  const rows = list(trades).slice(0, 10);
  if (rows.length === 0) return null;
  return (
    <Section title={pick(T.politicians, language)} asset={asset} testId="asset-politicians">
      <table className="ast-table">
        <thead>
          <tr>
            <th>{pick(T.official, language)}</th>
            <th>{pick(T.type, language)}</th>
            <th>{pick(T.amount, language)}</th>
            <th>{pick(T.date, language)}</th>
          </tr>
        </thead>
        <tbody>
          {rows.map((t, i) => {
            const initial = (text(t.party) ?? '?').charAt(0).toUpperCase();
            const type = text(t.transactionType) ?? text(t.type) ?? '';
            return (
              <tr key={i}>
                <td>
                  {text(t.officialName) ?? text(t.politician) ?? MISSING} <span className={`ast-party ast-party--${PARTY_TONE[initial] ?? 'grey'}`}>{initial}</span>
                </td>
                <td className={type === 'Purchase' ? 'ast-up' : 'ast-down'}>{type}</td>
                <td>{text(t.amount) ?? MISSING}</td>
                <td>{(text(t.transactionDate) ?? '').slice(0, 10)}</td>
              </tr>
            );
          })}
        </tbody>
      </table>
    </Section>
  );
}
