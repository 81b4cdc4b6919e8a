// The dashboard's widget list and the layout set it shows: chosen from storage, merged with the
// widgets, edited by hide, show and reset, and kept where the layout lives.
import type { PinSummary } from '../integration/providers';
import { deriveLayoutSet, mergeLayoutSet, visibleIds } from './layoutMath';
import type { LayoutSet, WidgetBox } from './layoutTypes';
import { catalogueBox, pinBox, PIN_PREFIX, WIDGET_CATALOGUE } from './widgetRegistry';

export interface BoardWidget {
  box: WidgetBox;
  /** Set for pinned widgets: the pin's id and title. */
  pin?: PinSummary;
}

/** The pins shown: those the active workspace names when it names any, else all of them. */
export function shownPins(pins: readonly PinSummary[], pinnedWidgetIds: readonly string[] | undefined): PinSummary[] {
  if (!pinnedWidgetIds) return [...pins];
  const wanted = new Set(pinnedWidgetIds);
  return pins.filter((pin) => wanted.has(pin.id));
}

/** The catalogue followed by one widget per shown pin. */
export function boardWidgets(pins: readonly PinSummary[]): BoardWidget[] {
  return [
    ...WIDGET_CATALOGUE.map((def) => ({ box: catalogueBox(def) })),
    ...pins.map((pin, n) => ({ box: { id: `${PIN_PREFIX}${pin.id}`, ...pinBox(n) }, pin })),
  ];
}

/**
 * The set to show: the stored one merged with the widgets, or the default set when nothing is
 * stored or every list came back empty.
 */
export function chooseLayoutSet(stored: Partial<LayoutSet> | null, widgets: readonly WidgetBox[]): LayoutSet {
  const defaults = deriveLayoutSet(widgets);
  if (!stored) return defaults;
  const merged = mergeLayoutSet(stored, widgets, defaults);
  return visibleIds(merged).length === 0 ? defaults : merged;
}
