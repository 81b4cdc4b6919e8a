// Puts memory and briefs into the page: the "Memory & Briefs" panel, the "Morning Brief" widget, and
// the reset at sign-out so the next account never sees this one's facts.
import { lazy } from 'react';
import { onSessionReset } from '../account';
import { registerPanelBody, registerWidgetBody } from '../workspace';
import { useMemoryStore } from './state/useMemoryStore';

let installed = false;

export function installMemory(): void {
  if (installed) return;
  installed = true;
  registerPanelBody('memory', lazy(() => import('./views/MemoryPanel')));
  registerWidgetBody('morning-brief-inline', lazy(() => import('./views/MorningBriefWidget')));
  onSessionReset(() => useMemoryStore.getState().reset());
}
