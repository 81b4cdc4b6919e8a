// The holdings table: sortable columns, flashing prices, the Return column's rule, weight bars and
// the transactions of the one expanded holding.
import { Fragment } from 'react';
import { ArrowDown, ArrowUp } from 'lucide-react';
import { pick, say, useLanguage, type Language } from '../../core';
import { formatGrouped, formatMoney, formatSignedPercent } from '../../ui';
import { assetColour, holdingValue, MINUS, signedMoney, toneOf, weightOf } from '../model/headline';
import { holdingAge, showsOwnReturn, sortHoldings, type SortColumn } from '../model/holdingsTable';
import type { Holding } from '../model/types';
import { portfolioStore, usePortfolioStore } from '../state/stores';
import { PF_TEXT as T } from '../texts';
import { ageText, longDate, percent, shortDate } from './format';
import { useFlash } from './hooks';
import { Transactions } from './Transactions';

const COLUMNS: [SortColumn, keyof typeof T.table][] = [
  ['symbol', 'asset'],
  ['currentPrice', 'price'],
  ['avgCost', 'avgCost'],
  ['marketValue', 'value'],
  ['return', 'return'],
  ['weight', 'weight'],
  ['dayChangePercent', 'day'],
];

function Price({ value }: { value: number }) {
  const flash = useFlash(value, true);
  return (
    <span className={flash ? `pf-flash--${flash}` : undefined} data-testid="pf-price" data-flash={flash ?? ''}>
      {formatMoney(value)}
    </span>
  );
}

function ReturnCell({ h, language }: { h: Holding; language: Language }) {
  if (showsOwnReturn(h) && h.firstBuyDate) {
    const pl = h.unrealizedPL ?? 0;
    const tip = say(T.table.since, { date: longDate(h.firstBuyDate), age: ageText(holdingAge(h.firstBuyDate), language) }, language);
    return (
      <div title={tip} className={`pf-tone--${toneOf(pl)}`}>
        <div>{formatSignedPercent(h.unrealizedPLPercent ?? 0)}</div>
        <div className="pf-small" data-testid="pf-pl">{signedMoney(pl)}</div>
      </div>
    );
  }
  return (
    <div title={pick(T.table.todayTip, language)} className={`pf-tone--${toneOf(h.dayChange ?? 0)}`}>
      <div>{formatSignedPercent(h.dayChangePercent ?? 0)}</div>
      <div className="pf-small" data-testid="pf-pl">{signedMoney(h.dayChange ?? 0)}</div>
    </div>
  );
}

function DayCell({ h }: { h: Holding }) {
  if (h.dayChangePercent === undefined) return <span className="pf-muted">-</span>;
  const move = h.dayChange === undefined ? null : h.dayChange * h.quantity;
  return (
    <div className={`pf-tone--${toneOf(h.dayChangePercent)}`}>
      <div>{formatSignedPercent(h.dayChangePercent)}</div>
      {move !== null && <div className="pf-small">{`${move < 0 ? MINUS : '+'}${formatMoney(Math.abs(move))}`}</div>}
    </div>
  );
}

export function HoldingsTable({ holdings, totalValue, onOpen, onDelete }: { holdings: readonly Holding[]; totalValue: number; onOpen(h: Holding): void; onDelete(h: Holding): void }) {
  const language = useLanguage();
  const column = usePortfolioStore((s) => s.sortColumn);
  const direction = usePortfolioStore((s) => s.sortDirection);
  const expanded = usePortfolioStore((s) => s.expandedHoldingId);
  const rows = sortHoldings(holdings, column, direction);
  const store = portfolioStore.getState;

  return (
    <div className="pf-scroll">
      <table className="pf-table" data-testid="pf-holdings">
        <thead>
          <tr>
            {COLUMNS.map(([key, label]) => (
              <th key={key} aria-sort={key === column ? (direction === 'asc' ? 'ascending' : 'descending') : undefined}>
                <button type="button" onClick={() => store().setSortColumn(key)}>
                  {pick(T.table[label] as { en: string; es: string }, language)}
                  {key === column && (direction === 'asc' ? <ArrowUp size={10} aria-hidden /> : <ArrowDown size={10} aria-hidden />)}
                </button>
              </th>
            ))}
            <th />
          </tr>
        </thead>
        <tbody>
          {rows.map((h) => {
            const weight = weightOf(h, totalValue);
            const colour = assetColour(h.assetType);
            return (
              <Fragment key={h.id}>
                <tr className="pf-row" data-testid={`pf-row-${h.symbol}`} onClick={() => store().toggleHoldingExpanded(h.id)}>
                  <td>
                    <span className="pf-dot" style={{ background: colour }} aria-hidden />
                    <button
                      type="button"
                      className="pf-link"
                      onClick={(event) => {
                        event.stopPropagation();
                        onOpen(h);
                      }}
                    >
                      {h.symbol}
                    </button>
                    <div className="pf-small pf-muted" data-testid="pf-quantity">
                      {say(T.table.shares, { n: formatGrouped(h.quantity) }, language)}
                    </div>
                  </td>
                  <td>
                    <Price value={h.currentPrice ?? 0} />
                  </td>
                  <td>{formatMoney(h.avgCost ?? 0)}</td>
                  <td data-testid="pf-value">{formatMoney(holdingValue(h))}</td>
                  <td>
                    <ReturnCell h={h} language={language} />
                  </td>
                  <td
                    data-testid="pf-weight"
                    title={h.firstBuyDate ? say(T.table.bought, { date: shortDate(h.firstBuyDate), age: ageText(holdingAge(h.firstBuyDate), language) }, language) : undefined}
                  >
                    {percent(weight)}
                  </td>
                  <td>
                    <DayCell h={h} />
                  </td>
                  <td className="pf-actions" onClick={(event) => event.stopPropagation()}>
                    <button type="button" className="pf-text-button" onClick={() => store().setEditModalHoldingId(h.id)}>
                      {pick(T.table.edit, language)}
                    </button>
                    <button type="button" className="pf-text-button pf-text-button--danger" onClick={() => onDelete(h)}>
                      {pick(T.table.delete, language)}
                    </button>
                  </td>
                </tr>
                {weight > 0 && (
                  <tr className="pf-weight-row" aria-hidden>
                    <td colSpan={8}>
                      <div className="pf-weight-bar" style={{ width: `${Math.min(100, weight)}%`, background: colour }} />
                    </td>
                  </tr>
                )}
                {expanded === h.id && (
                  <tr className="pf-expanded">
                    <td colSpan={8}>
                      <Transactions holdingId={h.id} />
                    </td>
                  </tr>
                )}
              </Fragment>
            );
          })}
        </tbody>
      </table>
    </div>
  );
}

