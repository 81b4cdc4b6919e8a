// The crypto heatmap: the largest coins by market cap and change, refreshed every minute (also
// while hidden, as crypto never closes).
import { useState } from 'react';
import { apiClient, pick, say, useLanguage } from '../../core';
import { formatClock, withQuery } from '../../ui';
import { CADENCES } from '../refresh/cadences';
import { usePoller } from '../refresh/poller';
import { HeatmapTiles } from './HeatmapTiles';
import { clampCryptoLimit, parseHeatmap, type HeatmapPayload } from './payload';
import { HEATMAP_TEXT } from './texts';

export default function CryptoHeatmap({ limit = 100 }: { limit?: number }) {
  const language = useLanguage();
  const t = (pair: { en: string; es: string }) => pick(pair, language);
  const sent = clampCryptoLimit(limit);
  const [state, setState] = useState<{ data: HeatmapPayload | null; error: string | null }>({ data: null, error: null });
  usePoller(
    CADENCES.cryptoHeatmap,
    () => {
      apiClient
        .get(withQuery('/heatmap/crypto', { limit: sent }))
        .then(parseHeatmap)
        .then(
          (data) => setState({ data, error: null }),
          (error: unknown) => setState((s) => ({ ...s, error: error instanceof Error && error.message ? error.message : 'Failed to load' })),
        );
    },
    { immediately: true },
  );
  const { data, error } = state;
  let body;
  if (!data && !error) body = <div className="mkt-empty">{t(HEATMAP_TEXT.loading)}</div>;
  else if (data?.unavailable) {
    body = (
      <div className="mkt-empty">
        <div>{t(HEATMAP_TEXT.cryptoUnavailable)}</div>
        <div className="mkt-muted">{data.reason || t(HEATMAP_TEXT.tryLater)}</div>
      </div>
    );
  } else if (error && !data?.tiles.length) body = <div className="mkt-empty">{say(HEATMAP_TEXT.failed, { error }, language)}</div>;
  else if (!data?.tiles.length) body = <div className="mkt-empty">{t(HEATMAP_TEXT.noCrypto)}</div>;
  else body = <HeatmapTiles tiles={data.tiles} />;
  return (
    <div className="mkt-widget" data-testid="crypto-heatmap">
      <div className="mkt-toolbar">
        <span>{say(HEATMAP_TEXT.topByCap, { n: limit }, language)}</span>
        <span className="mkt-spacer" />
        {data && <span className="mkt-muted">{formatClock(data.asOf)}</span>}
      </div>
      <div className="mkt-widget__body mkt-widget__body--fill">{body}</div>
    </div>
  );
}
