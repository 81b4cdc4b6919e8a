// Public surface of this feature; other features import from here only.
import { lazy } from 'react';

export { installWatchlists } from './install';
export { useAssetStore, assetStore, watchlistApi } from './state/useAssetStore';
export type { AssetState, ImportedGroup } from './state/createAssetStore';
export { WatchlistError } from './state/createAssetStore';
export type { Folder, WatchAsset, WatchlistGroup } from './model/types';
export { exchangeBadge, CLASS_BADGE } from './model/exchangeBadge';
export { analyzeWithAi, copySymbol, openAsset } from './views/actions';
export { QuickAddHost } from './views/QuickAdd';

/** The watchlist section of the Explorer, loaded with the Explorer's own chunk. */
export const WatchlistSection = lazy(() => import('./views/WatchlistSection'));
export { WL_TEXT as WATCHLIST_TEXT } from './texts';
