// Public surface of this feature; other features import from here only.
export { installWatchlists } from './install';
export { useAssetStore, assetStore, watchlistApi } from './state/useAssetStore';
export type { AssetState, ImportedGroup } from './state/createAssetStore';
export { WatchlistError } from './state/createAssetStore';
export type { Folder, WatchAsset, WatchlistGroup } from './model/types';
