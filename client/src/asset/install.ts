// Puts the asset panel into the page, and empties its caches and notes at sign-out so the next
// account never sees this one's notes or data.
import { lazy } from 'react';
import { onSessionReset } from '../account';
import { registerPanelBody } from '../workspace';
import { useAssetNotesStore } from './notes/useAssetNotesStore';
import { clearAssetCaches } from './state/caches';

let installed = false;

export function installAsset(): void {
  if (installed) return;
  installed = true;
  registerPanelBody('asset', lazy(() => import('./views/AssetPanel')));
  onSessionReset(() => {
    useAssetNotesStore.getState().reset();
    clearAssetCaches();
  });
}
