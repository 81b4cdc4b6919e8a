// Puts the AI menu into every Dashboard widget's header and forgets the widgets' rows at sign-out.
import { createElement, lazy, Suspense } from 'react';
import { onSessionReset } from '../account';
import { registerWidgetHeaderAction } from '../workspace';
import { clearWidgetData } from './state/widgetData';

const WidgetAiMenu = lazy(() => import('./views/WidgetAiMenu'));

/** The menu loads with the first Dashboard; until then the header simply has no menu (never a loading board). */
function HeaderMenu(props: { widgetId: string; title: string }) {
  return createElement(Suspense, { fallback: null }, createElement(WidgetAiMenu, props));
}

let installed = false;

export function installWidgetAnalysis(): void {
  if (installed) return;
  installed = true;
  registerWidgetHeaderAction(HeaderMenu);
  onSessionReset(clearWidgetData);
}
