// "On-Chain — TVL · Revenue · Gas · Stablecoins": Ethereum gas and supply, Bitcoin's dominance, value
// locked by chain, protocol revenue and stablecoin flows.
import { useMemo, useState } from 'react';
import { pick, say, useLanguage } from '../../core';
import { onActivateKey, openAsset } from '../dashboard/openAsset';
import { changeColor, cssColor, textColorOn } from '../heatmaps/changeColor';
import { useSize } from '../heatmaps/HeatmapTiles';
import { squarify } from '../heatmaps/squarify';
import { CADENCES } from '../refresh/cadences';
import { PanelFooter, PanelStates } from './PanelParts';
import { chainAsset, gasLabel, gwei, usdShort } from './panelFormats';
import { PANEL_TEXT } from './texts';
import { usePanelPoll } from './usePanelPoll';
import { validateOnChain, type Chain, type OnChainDashboard, type Protocol } from './validate';
import '../market.css';

type T = (pair: { en: string; es: string }) => string;
const GAS_TONE = { cheap: 'mkt-up', normal: 'mkt-gold', expensive: 'mkt-down' } as const;
const TOP_CHAINS = 10;
type SortKey = 'name' | 'category' | 'revenue24h' | 'revenue7d' | 'tvl';

const changeText = (c: number | null) => (c === null ? null : `${c >= 0 ? '+' : ''}${c.toFixed(2)}%`);

function TvlTreemap({ chains, t, language }: { chains: Chain[]; t: T; language: 'en' | 'es' }) {
  const { ref, width, height } = useSize<HTMLDivElement>();
  const top = useMemo(() => [...chains].sort((a, b) => b.tvl - a.tvl).slice(0, TOP_CHAINS), [chains]);
  const rects = useMemo(() => squarify(top.map((c) => ({ id: c.name, value: c.tvl })), width, height), [top, width, height]);
  const byName = new Map(top.map((c) => [c.name, c]));
  return (
    <div className="mkt-treemap mkt-panel__treemap" ref={ref} data-testid="tvl-treemap">
      {rects.map((r) => {
        const chain = byName.get(r.id);
        if (!chain) return null;
        const fill = changeColor(chain.change7dPct ?? 0);
        const asset = chainAsset(chain.name);
        const open = asset ? () => openAsset(asset, chain.name, 'CRYPTO') : undefined;
        const tip = say(PANEL_TEXT.onchain.tvlTip, { name: chain.name, tvl: usdShort(chain.tvl), change: changeText(chain.change7dPct) ?? t(PANEL_TEXT.onchain.changeMissing) }, language);
        return (
          <div
            key={r.id}
            className="mkt-tile"
            data-testid="tvl-tile"
            data-chain={chain.name}
            title={tip}
            role={open ? 'button' : undefined}
            tabIndex={open ? 0 : undefined}
            onClick={open}
            onKeyDown={open ? onActivateKey(open) : undefined}
            style={{ left: r.x, top: r.y, width: r.w, height: r.h, background: cssColor(fill), color: textColorOn(fill), cursor: open ? 'pointer' : 'default' }}
          >
            {r.w >= 30 && r.h >= 20 && <span className="mkt-tile__label">{chain.name}</span>}
            {r.w >= 60 && r.h >= 36 && (
              <span className="mkt-tile__change">
                {usdShort(chain.tvl)} {changeText(chain.change7dPct) ?? '—'} 7d
              </span>
            )}
          </div>
        );
      })}
    </div>
  );
}

function sortProtocols(list: Protocol[], key: SortKey, desc: boolean): Protocol[] {
  const sign = desc ? -1 : 1;
  return [...list].sort((a, b) => {
    const x = a[key];
    const y = b[key];
    if (typeof x === 'string' || typeof y === 'string') return sign * String(x ?? '').localeCompare(String(y ?? ''));
    return sign * ((x ?? -Infinity) - (y ?? -Infinity));
  });
}

function Revenue({ protocols, t }: { protocols: Protocol[]; t: T }) {
  const [sort, setSort] = useState<{ key: SortKey; desc: boolean }>({ key: 'revenue24h', desc: true });
  if (protocols.length === 0) return <div className="mkt-muted">{t(PANEL_TEXT.onchain.revenueUnavailable)}</div>;
  const heads: Array<[SortKey, { en: string; es: string }]> = [
    ['name', PANEL_TEXT.onchain.protocol],
    ['category', PANEL_TEXT.onchain.category],
    ['revenue24h', PANEL_TEXT.onchain.rev24],
    ['revenue7d', PANEL_TEXT.onchain.rev7],
    ['tvl', PANEL_TEXT.onchain.tvlHead],
  ];
  return (
    <table className="mkt-table" data-testid="protocol-revenue">
      <thead>
        <tr>
          {heads.map(([key, label]) => (
            <th key={key} className="mkt-table__sortable" aria-sort={sort.key === key ? (sort.desc ? 'descending' : 'ascending') : undefined} onClick={() => setSort((s) => ({ key, desc: s.key === key ? !s.desc : true }))}>
              {t(label)}
              {sort.key === key ? (sort.desc ? ' ▼' : ' ▲') : ''}
            </th>
          ))}
        </tr>
      </thead>
      <tbody>
        {sortProtocols(protocols, sort.key, sort.desc).map((p) => (
          <tr key={p.name}>
            <td>{p.name}</td>
            <td className="mkt-muted">{p.category}</td>
            <td className="mkt-mono">{usdShort(p.revenue24h)}</td>
            <td className="mkt-mono">{usdShort(p.revenue7d)}</td>
            <td className="mkt-mono">{usdShort(p.tvl)}</td>
          </tr>
        ))}
      </tbody>
    </table>
  );
}

function TopRow({ d, t, language }: { d: OnChainDashboard; t: T; language: 'en' | 'es' }) {
  const eth = d.eth;
  const label = eth ? gasLabel(eth.gas.standard) : null;
  const supply = eth?.supply ?? null;
  return (
    <div className="mkt-panel__grid">
      <section className="mkt-panel__tile" data-testid="eth-gas">
        <h4>{t(PANEL_TEXT.onchain.gas)}</h4>
        {eth && label ? (
          <>
            <div className="mkt-mono">
              {t(PANEL_TEXT.onchain.fast)} {gwei(eth.gas.fast)} · {t(PANEL_TEXT.onchain.standard)} {gwei(eth.gas.standard)} · {t(PANEL_TEXT.onchain.slow)} {gwei(eth.gas.slow)}
            </div>
            {eth.gas.baseFee !== null && <div className="mkt-muted">{say(PANEL_TEXT.onchain.base, { fee: gwei(eth.gas.baseFee) }, language)}</div>}
            <span className={`mkt-badge ${GAS_TONE[label]}`} data-testid="gas-label">
              {t(PANEL_TEXT.onchain[label])}
            </span>
          </>
        ) : (
          <div className="mkt-muted">{t(PANEL_TEXT.onchain.gasUnavailable)}</div>
        )}
      </section>
      <section className="mkt-panel__tile" data-testid="eth-supply">
        <h4>{t(PANEL_TEXT.onchain.supply)}</h4>
        {supply ? (
          <>
            <div className="mkt-mono">{Math.round(supply.total).toLocaleString('en-US')} ETH</div>
            <span className={supply.isDeflationary ? 'mkt-up' : 'mkt-gold'}>{t(supply.isDeflationary ? PANEL_TEXT.onchain.deflationary : PANEL_TEXT.onchain.inflationary)}</span>
            <div className={`mkt-mono ${supply.change24h !== null && supply.change24h < 0 ? 'mkt-up' : 'mkt-muted'}`}>
              {supply.change24h === null
                ? t(PANEL_TEXT.onchain.changeUnavailable)
                : say(PANEL_TEXT.onchain.change24h, { delta: `${supply.change24h >= 0 ? '+' : '-'}${Math.abs(supply.change24h).toLocaleString('en-US', { maximumFractionDigits: 1 })}` }, language)}
            </div>
          </>
        ) : (
          <div className="mkt-muted">{t(PANEL_TEXT.onchain.supplyUnavailable)}</div>
        )}
      </section>
      <section className="mkt-panel__tile" data-testid="btc-dominance">
        <h4>{t(PANEL_TEXT.onchain.dominance)}</h4>
        {d.btcDominance !== null ? (
          <>
            <div className="mkt-mono">{d.btcDominance.toFixed(1)}%</div>
            <div className="mkt-muted">{t(PANEL_TEXT.onchain.ofCap)}</div>
          </>
        ) : (
          <div className="mkt-muted">{t(PANEL_TEXT.onchain.dataUnavailable)}</div>
        )}
      </section>
    </div>
  );
}

export default function OnChainPanel() {
  const language = useLanguage();
  const t: T = (pair) => pick(pair, language);
  const load = usePanelPoll('/onchain/dashboard', validateOnChain, CADENCES.onchainPanel);
  return (
    <PanelStates testId="onchain-panel" load={load} unavailable={PANEL_TEXT.onchain.unavailable}>
      {(d) => (
        <>
          <div className="mkt-widget__body">
            <TopRow d={d} t={t} language={language} />
            <section className="mkt-panel__section">
              <h4>{t(PANEL_TEXT.onchain.tvl)}</h4>
              {d.chains.length === 0 ? <div className="mkt-muted">{t(PANEL_TEXT.onchain.tvlUnavailable)}</div> : <TvlTreemap chains={d.chains} t={t} language={language} />}
            </section>
            <section className="mkt-panel__section">
              <h4>{t(PANEL_TEXT.onchain.revenue)}</h4>
              <Revenue protocols={d.protocols} t={t} />
            </section>
            <section className="mkt-panel__section" data-testid="stablecoins">
              <h4>{t(PANEL_TEXT.onchain.stablecoins)}</h4>
              {d.stablecoins.length === 0 ? (
                <div className="mkt-muted">{t(PANEL_TEXT.onchain.stablecoinsUnavailable)}</div>
              ) : (
                d.stablecoins.map((s) => (
                  <div key={s.symbol} className="mkt-panel__quote">
                    <span className="mkt-panel__label">{s.symbol}</span>
                    {s.mintBurn7d.length === 0 ? (
                      <span className="mkt-muted">{t(PANEL_TEXT.onchain.no7d)}</span>
                    ) : (
                      <span className="mkt-panel__flows">
                        {s.mintBurn7d.map((pt) => (
                          <span key={pt.date} className={`mkt-mono ${pt.net >= 0 ? 'mkt-up' : 'mkt-down'}`} title={pt.date}>
                            {`${pt.net >= 0 ? '+' : '-'}${usdShort(Math.abs(pt.net))}`}
                          </span>
                        ))}
                      </span>
                    )}
                  </div>
                ))
              )}
            </section>
            <section className="mkt-panel__section mkt-muted">{t(PANEL_TEXT.onchain.whales)}</section>
          </div>
          <PanelFooter asOf={d.asOf} error={load.error} staleStyle="plain" ageEveryMs={30_000} />
        </>
      )}
    </PanelStates>
  );
}
