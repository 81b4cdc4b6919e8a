// What each Dashboard widget last put on screen, for the analyses that quote it. The widgets fill it
// as they draw; a widget taken off the board keeps its last rows, and sign-out empties everything.
import { useEffect } from 'react';
import type { WidgetData } from '../model/prompt';

const latest = new Map<string, WidgetData>();

export function publishWidgetData(widgetId: string, data: WidgetData | null): void {
  if (data) latest.set(widgetId, data);
  else latest.delete(widgetId);
}

export const widgetData = (widgetId: string): WidgetData | null => latest.get(widgetId) ?? null;

export const clearWidgetData = () => latest.clear();

/** Keeps the registry on what the calling widget shows now; null when it shows no rows. */
export function useWidgetData(widgetId: string, data: WidgetData | null): void {
  useEffect(() => publishWidgetData(widgetId, data));
}
