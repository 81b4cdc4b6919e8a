// "Sector Rotation": today's and longer sector returns, sorted by the chosen column.
import { useMemo, useState } from 'react';
import { pick, useLanguage } from '../../core';
import { formatSignedPercent } from '../../ui';
import { num } from '../dashboard/overview';
import { useDashboardStore, useDashboardSubscription } from '../dashboard/useDashboardStore';
import { SECTOR_COLUMNS, sectorHeat, sectorRows, shortSector, sortSectorRows, type SectorColumn } from './overviewMath';
import { WidgetStamp } from './parts';
import { WIDGET_TEXT } from './texts';
import '../market.css';

export default function SectorRotationWidget() {
  useDashboardSubscription();
  const language = useLanguage();
  const data = useDashboardStore((s) => s.data);
  const loading = useDashboardStore((s) => s.loading);
  const [column, setColumn] = useState<SectorColumn>('1D');
  const rows = useMemo(() => sortSectorRows(sectorRows(data), column), [data, column]);
  if (!rows.length) return loading ? <div className="mkt-empty">{pick(WIDGET_TEXT.loadingSectors, language)}</div> : null;
  const avg = num(data?.marketBreadth?.marketAvgChange) ?? 0;
  return (
    <div className="mkt-widget" data-testid="sectors-widget">
      <div className="mkt-toolbar">
        <span>
          {pick(WIDGET_TEXT.mkt, language)}
          <span className={avg >= 0 ? 'mkt-up' : 'mkt-down'}>{formatSignedPercent(avg)}</span>
        </span>
      </div>
      <div className="mkt-widget__body">
        <table className="mkt-table">
          <thead>
            <tr>
              <th>{pick(WIDGET_TEXT.sector, language)}</th>
              {SECTOR_COLUMNS.map((c) => (
                <th key={c} className="mkt-table__sortable" onClick={() => setColumn(c)} aria-sort={c === column ? 'descending' : undefined}>
                  {c}
                  {c === column ? ' ▼' : ''}
                </th>
              ))}
            </tr>
          </thead>
          <tbody>
            {rows.map((row) => (
              <tr key={row.sector}>
                <td title={row.sector}>{shortSector(row.sector)}</td>
                {SECTOR_COLUMNS.map((c) => {
                  const v = row.values[c];
                  return (
                    <td key={c} className={v === undefined ? 'mkt-flat' : `mkt-heat mkt-heat--${sectorHeat(c, v)}`}>
                      {v === undefined ? '---' : formatSignedPercent(v)}
                    </td>
                  );
                })}
              </tr>
            ))}
          </tbody>
        </table>
      </div>
      <WidgetStamp which="lastFullUpdated" />
    </div>
  );
}

