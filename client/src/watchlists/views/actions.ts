// What a row's menu and the selection bar do beyond the store: open an asset, hand assets to the
// chat, copy a symbol, and put an asset (or a folder of them) on a drag.
import { useChatStore } from '../../assistant';
import type { AssetDescriptor } from '../../market';
import { FOLDER_DRAG_TYPE, FOLDER_MOVE_DRAG_TYPE, ASSET_DRAG_TYPE, setInAppDrag, useLayoutStore } from '../../workspace';

export const ANALYZE_LIMIT = 10;

export function openAsset(asset: Pick<AssetDescriptor, 'symbol' | 'name' | 'type'>): void {
  useLayoutStore.getState().openAssetTab({ symbol: asset.symbol, name: asset.name || asset.symbol, type: asset.type });
}

/** Adds up to ten assets to the chat's context and opens the chat when it is collapsed. */
export function analyzeWithAi(assets: ReadonlyArray<Pick<AssetDescriptor, 'symbol' | 'name' | 'type'>>): void {
  const chat = useChatStore.getState();
  for (const asset of assets.slice(0, ANALYZE_LIMIT)) chat.addContext({ symbol: asset.symbol, type: asset.type, name: asset.name });
  if (useLayoutStore.getState().chatCollapsed) useLayoutStore.getState().openColumn('chat');
}

export function copySymbol(symbol: string): void {
  void navigator.clipboard?.writeText(symbol).catch(() => undefined);
}

/** A folder drag: the move note, the folder with its assets, and its first asset for targets that take only assets. */
export function startFolderDrag(
  dataTransfer: DataTransfer,
  folder: { id: string; name: string },
  assets: ReadonlyArray<Pick<AssetDescriptor, 'symbol' | 'name' | 'type'>>,
): void {
  const list = assets.map(({ symbol, type, name }) => ({ symbol, type, name }));
  dataTransfer.setData(FOLDER_MOVE_DRAG_TYPE, JSON.stringify({ folderId: folder.id }));
  dataTransfer.setData(FOLDER_DRAG_TYPE, JSON.stringify({ name: folder.name, assets: list }));
  if (list.length > 0) dataTransfer.setData(ASSET_DRAG_TYPE, JSON.stringify(list[0]));
  dataTransfer.effectAllowed = 'copyMove';
  setInAppDrag('folder');
}

/** The folder id a drop moves, or null when the drop carries no folder. */
export function droppedFolderId(dataTransfer: DataTransfer | null): string | null {
  const text = dataTransfer?.getData(FOLDER_MOVE_DRAG_TYPE);
  if (!text) return null;
  try {
    const value = JSON.parse(text) as { folderId?: unknown };
    return typeof value.folderId === 'string' && value.folderId.length <= 100 ? value.folderId : null;
  } catch {
    return null;
  }
}
