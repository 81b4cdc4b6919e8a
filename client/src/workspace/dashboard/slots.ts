// Places on the Dashboard panel that the dashboard's data fills: the strip above the grid (market
// hours, ticker tape) and the update time in the footer.
import { useSyncExternalStore, type ComponentType } from 'react';

export type DashboardSlot = 'top' | 'status';

const views = new Map<DashboardSlot, ComponentType>();
const listeners = new Set<() => void>();
let version = 0;

export function registerDashboardSlot(slot: DashboardSlot, view: ComponentType): () => void {
  views.set(slot, view);
  version += 1;
  listeners.forEach((l) => l());
  return () => {
    if (views.get(slot) !== view) return;
    views.delete(slot);
    version += 1;
    listeners.forEach((l) => l());
  };
}

export function useDashboardSlot(slot: DashboardSlot): ComponentType | undefined {
  useSyncExternalStore(
    (l) => {
      listeners.add(l);
      return () => listeners.delete(l);
    },
    () => version,
  );
  return views.get(slot);
}
