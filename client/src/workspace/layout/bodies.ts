// The views that other features put into the frame: the bodies of dock panels and of the side
// columns. Until a feature registers its view, the frame shows the title and placeholder label.
import { useSyncExternalStore, type ComponentType } from 'react';
import type { PanelComponent } from './panelCatalogue';

export interface PanelBodyProps {
  panelId: string;
  params: Record<string, unknown>;
  /** Replaces the panel's params (kept in the open-tabs record), e.g. an asset panel's active section. */
  updateParams(params: Record<string, unknown>): void;
  /** Whether the panel is the dock's active one; panels that poll pause while it is not. */
  active?: boolean;
}

export type ColumnSlot = 'explorer' | 'chat' | 'activity';

type Registry<K extends string, P> = Map<K, ComponentType<P>>;

function createRegistry<K extends string, P>() {
  const entries: Registry<K, P> = new Map();
  const listeners = new Set<() => void>();
  let version = 0;
  const notify = () => {
    version += 1;
    listeners.forEach((listener) => listener());
  };
  return {
    register(key: K, view: ComponentType<P>): () => void {
      entries.set(key, view);
      notify();
      return () => {
        if (entries.get(key) !== view) return;
        entries.delete(key);
        notify();
      };
    },
    use(key: K): ComponentType<P> | undefined {
      useSyncExternalStore(
        (listener) => {
          listeners.add(listener);
          return () => listeners.delete(listener);
        },
        () => version,
      );
      return entries.get(key);
    },
  };
}

const panels = createRegistry<PanelComponent, PanelBodyProps>();
const columns = createRegistry<ColumnSlot, object>();

/**
 * A feature installs the body of one panel kind. A body made with React's lazy() loads on first
 * use; the panel shows its placeholder label meanwhile.
 */
export const registerPanelBody = (component: Exclude<PanelComponent, 'dashboard'>, body: ComponentType<PanelBodyProps>) =>
  panels.register(component, body);

/** A feature installs the view of a side column: the Explorer, the chat or the AI activity rail. */
export const registerColumnBody = (slot: ColumnSlot, body: ComponentType<object>) => columns.register(slot, body);

export const usePanelBody = (component: PanelComponent) => panels.use(component);
export const useColumnBody = (slot: ColumnSlot) => columns.use(slot);
