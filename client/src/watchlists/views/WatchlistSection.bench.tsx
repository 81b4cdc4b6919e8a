// @vitest-environment jsdom
// The watchlist section with a 500-symbol list in four folders: the first draw, and a price refresh
// that changes every row. Only the rows in view are drawn, so both stay small whatever the list's length.
import { act } from 'react';
import { createRoot, type Root } from 'react-dom/client';
import { bench, describe } from 'vitest';
import { assetStore } from '../state/useAssetStore';
import type { WatchAsset } from '../model/types';
import WatchlistSection from './WatchlistSection';

(globalThis as { IS_REACT_ACT_ENVIRONMENT?: boolean }).IS_REACT_ACT_ENVIRONMENT = true;

const SIZE = 500;
const list = (round: number): WatchAsset[] =>
  Array.from({ length: SIZE }, (_, i) => ({ symbol: `S${i}`, name: `Stock ${i}`, type: 'STOCK', price: 100 + i + round, changePercent: ((i % 7) - 3) / 2 }));
const folders = Array.from({ length: 4 }, (_, f) => ({
  id: `folder-${f}`,
  name: `Folder ${f}`,
  parentId: null,
  expanded: true,
  items: Array.from({ length: 50 }, (_, i) => `S${f * 50 + i}`),
}));

function seed(round: number) {
  const group = { id: 'w', name: 'Main', symbols: list(round), itemIdMap: {} };
  assetStore.setState({ watchlists: [group], activeWatchlistId: 'w', watchlist: group.symbols, watchlistId: 'w', folders });
}

describe('watchlist section, 500 symbols', () => {
  let root: Root;
  let host: HTMLElement;
  let round = 0;

  bench(
    'first draw',
    () => {
      act(() => root.render(<WatchlistSection />));
    },
    {
      setup: () => {
        seed(0);
        host = document.createElement('div');
        document.body.append(host);
        root = createRoot(host);
      },
      teardown: () => {
        act(() => root.unmount());
        host.remove();
      },
      iterations: 20,
    },
  );

  bench(
    'price refresh of every row',
    () => {
      round += 1;
      act(() => seed(round));
    },
    {
      setup: () => {
        seed(0);
        host = document.createElement('div');
        document.body.append(host);
        root = createRoot(host);
        act(() => root.render(<WatchlistSection />));
      },
      teardown: () => {
        act(() => root.unmount());
        host.remove();
      },
      iterations: 50,
    },
  );
});
