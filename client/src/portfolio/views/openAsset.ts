// Opens a holding's asset tab; a class text the market does not know opens as a stock.
import { ASSET_CLASSES, type AssetClass } from '../../market';
import { useLayoutStore } from '../../workspace';

export function openHoldingAsset(symbol: string, name: string | undefined, assetType: string | undefined): void {
  const upper = (assetType ?? '').toUpperCase();
  const type: AssetClass = (ASSET_CLASSES as readonly string[]).includes(upper) ? (upper as AssetClass) : 'STOCK';
  useLayoutStore.getState().openAssetTab({ symbol, name: name || symbol, type });
}
