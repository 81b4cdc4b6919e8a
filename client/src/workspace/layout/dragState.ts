// Drags of assets and folders inside the window: their data types, and a window-wide note of
// which kind of in-app drag is under way, since a drag-over cannot read its payload.
import { checkedAsset } from './panelCatalogue';
import type { AssetDescriptor } from '../../market';

export const ASSET_DRAG_TYPE = 'application/vexa-asset';
export const FOLDER_DRAG_TYPE = 'application/vexa-folder';
export const FOLDER_MOVE_DRAG_TYPE = 'application/vexa-folder-move';

export type InAppDragKind = 'asset' | 'folder';

let current: InAppDragKind | null = null;
let listening = false;

function listen(): void {
  if (listening || typeof window === 'undefined') return;
  listening = true;
  const clear = () => {
    current = null;
  };
  window.addEventListener('dragend', clear, true);
  window.addEventListener('drop', () => setTimeout(clear, 0), true);
}

export function setInAppDrag(kind: InAppDragKind | null): void {
  listen();
  current = kind;
}

export function inAppDrag(): InAppDragKind | null {
  return current;
}

/** Puts an asset on a drag so that the dock, the chat and the Explorer can all take it. */
export function startAssetDrag(dataTransfer: DataTransfer, asset: Pick<AssetDescriptor, 'symbol' | 'type' | 'name'>): void {
  dataTransfer.setData(ASSET_DRAG_TYPE, JSON.stringify({ symbol: asset.symbol, type: asset.type, name: asset.name }));
  dataTransfer.effectAllowed = 'copyMove';
  setInAppDrag('asset');
}

/** The asset a drop carries, or null when it carries none or an unreadable one. */
export function droppedAsset(dataTransfer: DataTransfer | null | undefined): AssetDescriptor | null {
  const text = dataTransfer?.getData(ASSET_DRAG_TYPE);
  if (!text) return null;
  try {
    return checkedAsset(JSON.parse(text));
  } catch {
    return null;
  }
}
