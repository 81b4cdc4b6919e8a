// Public surface of this feature; other features import from here only.
export { installAsset } from './install';
export { useAssetNotesStore } from './notes/useAssetNotesStore';
