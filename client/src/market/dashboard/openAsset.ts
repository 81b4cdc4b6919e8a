// Every market view opens an asset the same way: the workspace's asset tab.
import { useLayoutStore } from '../../workspace';
import type { AssetClass } from '../data/types';

export function openAsset(symbol: string, name: string | undefined, type: AssetClass): void {
  const trimmed = symbol.trim();
  if (!trimmed) return;
  useLayoutStore.getState().openAssetTab({ symbol: trimmed, name: name?.trim() || trimmed, type });
}

/** Keyboard twin of a click for elements acting as buttons: Enter or Space. */
export function onActivateKey(action: () => void) {
  return (event: { key: string; preventDefault(): void }) => {
    if (event.key !== 'Enter' && event.key !== ' ') return;
    event.preventDefault();
    action();
  };
}
