// The Dashboard panel: the widget grid with its layout kept per width class, the focus events,
// and the footer with the "Dashboard settings" menu.
import { createElement, useCallback, useEffect, useMemo, useRef, useState } from 'react';
import { ReactGridLayout, useContainerWidth, type Compactor, type Layout } from 'react-grid-layout';
import 'react-grid-layout/css/styles.css';
import { pick, platformFlags, useLanguage } from '../../core';
import { useWindowEvent } from '../events/windowEvents';
import { integrations } from '../integration/providers';
import { useLayoutStore } from '../layout/useLayoutStore';
import { useWorkspaceStore } from '../workspaces/useWorkspaceStore';
import { boardWidgets, chooseLayoutSet, shownPins } from './board';
import { DashboardSettingsMenu } from './DashboardSettingsMenu';
import { useDashboardSlot } from './slots';
import {
  cleanItem,
  compactLayout,
  deriveLayoutSet,
  hideInSet,
  readLayoutSet,
  sameLayout,
  showInSet,
  visibleIds,
  widthClassFor,
} from './layoutMath';
import { persistLayoutSet, readStandaloneLayout } from './layoutStorage';
import { COLUMNS, ROW_HEIGHT, WIDTH_CLASSES, type LayoutItem, type LayoutSet, type WidgetBox, type WidthClass } from './layoutTypes';
import { acknowledge, isWidgetNew, readAcknowledged } from './newBadge';
import { WidgetFrame, DRAG_HANDLE_CLASS } from './WidgetFrame';
import { widgetDefinition } from './widgetRegistry';
import './marketBodies';

const MARGIN: [number, number] = platformFlags.isTouch ? [6, 6] : [4, 4];
const PADDING: [number, number] = platformFlags.isTouch ? [8, 6] : [6, 4];
const GRID_CONFIG = Object.fromEntries(
  WIDTH_CLASSES.map((cls) => [cls, { cols: COLUMNS[cls], rowHeight: ROW_HEIGHT, margin: MARGIN, containerPadding: PADDING }]),
) as Record<WidthClass, { cols: number; rowHeight: number; margin: [number, number]; containerPadding: [number, number] }>;
export const HIGHLIGHT_MS = 1500;
export const SPOTLIGHT_MS = 3000;
const FIND_WIDGET_MS = 5000;

const compactor: Compactor = {
  type: 'vertical',
  allowOverlap: false,
  compact: (layout) => compactLayout(layout as LayoutItem[]),
};

/** Alias of "vexa:focus-widget" to the widget it brings into view. */
const FOCUS_ALIASES: Record<string, string> = {
  'energy-panel': 'energy-panel',
  'onchain-panel': 'onchain-panel',
  'sector-heatmap': 'tv-widgets',
  movers: 'movers',
  indices: 'indices',
  'short-volume': 'short-volume',
  insider: 'insider-activity',
  'morning-brief-inline': 'morning-brief-inline',
};

function usePins() {
  const pins = integrations().pins;
  const [list, setList] = useState(() => pins.list());
  useEffect(() => pins.subscribe(() => setList(pins.list())), [pins]);
  return list;
}

/** Highlights a widget for a while after scrolling it into view; pending timers end with the panel. */
function useWidgetFocus() {
  const [focus, setFocus] = useState<{ id: string; kind: 'highlight' | 'spotlight' } | null>(null);
  const timers = useRef(new Set<ReturnType<typeof setTimeout>>());
  const frames = useRef(new Set<number>());
  useEffect(() => {
    const pending = timers.current;
    const pendingFrames = frames.current;
    return () => {
      pending.forEach(clearTimeout);
      pendingFrames.forEach(cancelAnimationFrame);
    };
  }, []);
  const focusWidget = useCallback((id: string, kind: 'highlight' | 'spotlight') => {
    // A panel that has just opened draws its grid a moment later; wait for the widget, then
    // scroll and start the highlight, so that it is seen for its full time.
    const until = performance.now() + FIND_WIDGET_MS;
    const attempt = () => {
      const element = document.querySelector(`[data-widget-id="${CSS.escape(id)}"]`);
      if (!element) {
        if (performance.now() > until) return;
        const frame = requestAnimationFrame(() => {
          frames.current.delete(frame);
          attempt();
        });
        frames.current.add(frame);
        return;
      }
      element.scrollIntoView({ behavior: 'smooth', block: kind === 'spotlight' ? 'center' : 'start' });
      setFocus({ id, kind });
      const timer = setTimeout(
        () => {
          timers.current.delete(timer);
          setFocus((current) => (current?.id === id ? null : current));
        },
        kind === 'spotlight' ? SPOTLIGHT_MS : HIGHLIGHT_MS,
      );
      timers.current.add(timer);
    };
    attempt();
  }, []);
  return { focus, focusWidget };
}

interface BoardSource {
  workspaceId: string | null;
  stored: unknown;
  boxes: WidgetBox[];
}

function chooseFor(source: BoardSource): LayoutSet {
  return chooseLayoutSet(source.workspaceId ? readLayoutSet(source.stored) : readStandaloneLayout(), source.boxes);
}

export function DashboardPanel({ panelId }: { panelId: string }) {
  const language = useLanguage();
  const activeWorkspace = useWorkspaceStore((s) => s.workspaces.find((w) => w.id === s.activeWorkspaceId));
  const storedWorkspaceLayout = activeWorkspace?.snapshot.dashboardLayout;
  const pinnedIds = activeWorkspace?.snapshot.pinnedWidgetIds;
  const pins = usePins();
  const widgets = useMemo(() => boardWidgets(shownPins(pins, Array.isArray(pinnedIds) ? pinnedIds : undefined)), [pins, pinnedIds]);
  const boxes = useMemo(() => widgets.map((w) => w.box), [widgets]);

  // A different workspace, a change to its stored layout or to the widget list chooses the set again.
  const source = useMemo(
    () => ({ workspaceId: activeWorkspace?.id ?? null, stored: storedWorkspaceLayout, boxes }),
    [activeWorkspace?.id, storedWorkspaceLayout, boxes],
  );
  const [board, setBoard] = useState(() => ({ source, set: chooseFor(source) }));
  if (board.source !== source) setBoard({ source, set: chooseFor(source) });
  const shown = board.set;
  const shownRef = useRef(shown);
  useEffect(() => {
    shownRef.current = shown;
  });
  const setShown = useCallback(
    (next: LayoutSet | ((previous: LayoutSet) => LayoutSet)) =>
      setBoard((b) => {
        const set = typeof next === 'function' ? next(b.set) : next;
        return set === b.set ? b : { source: b.source, set };
      }),
    [],
  );

  const [locked, setLocked] = useState(false);
  const [acknowledged, setAcknowledged] = useState(readAcknowledged);
  const [now] = useState(() => Date.now());
  const { focus, focusWidget } = useWidgetFocus();
  const { width, containerRef, mounted } = useContainerWidth({ initialWidth: 1200, measureBeforeMount: true });
  const widthClass = widthClassFor(width);

  const visible = useMemo(() => new Set(visibleIds(shown)), [shown]);

  const commit = useCallback(
    (next: LayoutSet) => {
      shownRef.current = next;
      setShown(next);
      persistLayoutSet(next);
    },
    [setShown],
  );

  const onLayoutChange = useCallback(
    (current: Layout) => {
      // A hidden panel measures 0 wide; what the grid reports then is no user's change.
      if (width <= 0) return;
      const cls = widthClassFor(width);
      const reported = (current as LayoutItem[]).map(cleanItem);
      const previous = shownRef.current;
      if (sameLayout(reported, previous[cls])) return;
      commit({ ...previous, [cls]: reported });
    },
    [width, commit],
  );

  const hideWidget = useCallback((id: string) => commit(hideInSet(shownRef.current, id)), [commit]);
  const showWidget = useCallback(
    (id: string) => {
      const box = boxes.find((b) => b.id === id);
      if (box) commit(showInSet(shownRef.current, box));
    },
    [boxes, commit],
  );
  const resetLayout = useCallback(() => commit(deriveLayoutSet(boxes)), [boxes, commit]);

  useWindowEvent('vexa:focus-dashboard-view', ({ view }) => {
    const layout = useLayoutStore.getState();
    switch (view) {
      case 'dashboard':
        return;
      case 'world-equity':
      case 'world-equity-index':
        if (visible.has('indices')) focusWidget('indices', 'highlight');
        return;
      case 'economic-calendar':
        if (visible.has('economic-events')) focusWidget('economic-events', 'highlight');
        return;
      case 'earnings':
        layout.openEarningsCalendarTab();
        return;
      case 'portfolio':
        layout.openPortfolioTab();
        return;
      default:
        console.warn('[CommandPalette] Unknown dashboard view:', view);
    }
  });
  useWindowEvent('vexa:focus-widget', ({ widget }) => {
    const id = typeof widget === 'string' ? FOCUS_ALIASES[widget] : undefined;
    if (!id || !visible.has(id)) return false;
    focusWidget(id, 'highlight');
  });
  useWindowEvent('vexa:scroll-to-widget', ({ id }) => {
    if (typeof id !== 'string' || !visible.has(id)) return false;
    focusWidget(id, 'spotlight');
  });
  useWindowEvent('vexa:apply-template-layout', ({ layouts }) => {
    if (useWorkspaceStore.getState().activeWorkspaceId) return;
    const set = readLayoutSet(layouts);
    if (set) setShown({ lg: set.lg ?? [], md: set.md ?? [], sm: set.sm ?? [], ...(set.hidden ? { hidden: set.hidden } : {}) });
  });

  const titleOf = (id: string) => {
    const pin = widgets.find((w) => w.box.id === id)?.pin;
    if (pin) return pin.title;
    const def = widgetDefinition(id);
    return def ? pick(def.title, language) : id;
  };

  const Top = useDashboardSlot('top');
  const Status = useDashboardSlot('status');
  const onAcknowledge = useCallback((id: string) => {
    const shippedIn = widgetDefinition(id)?.shippedIn;
    if (shippedIn) setAcknowledged(acknowledge(shippedIn));
  }, []);
  const pinOf = useCallback((id: string) => widgets.find((w) => w.box.id === id)?.pin, [widgets]);
  const onRemove = useCallback(
    (id: string) => {
      const pin = pinOf(id);
      if (pin) integrations().pins.remove(pin.id);
      else hideWidget(id);
    },
    [hideWidget, pinOf],
  );

  const onScreen = widgets.filter((w) => visible.has(w.box.id));

  return (
    <div className="wsg" data-testid="dashboard" data-panel-id={panelId}>
      {Top ? createElement(Top) : null}
      <div className="wsg__scroll">
        <div ref={containerRef} className="wsg__grid">
          {/* One grid per width class, made afresh when the class changes: the grid keeps no state
              of its own across classes, so the lists here stay the only truth. */}
          {mounted && (
          <ReactGridLayout
            key={widthClass}
            width={width}
            gridConfig={GRID_CONFIG[widthClass]}
            layout={shown[widthClass]}
            compactor={compactor}
            dragConfig={{ enabled: !locked, handle: `.${DRAG_HANDLE_CLASS}` }}
            resizeConfig={{ enabled: !locked }}
            onLayoutChange={onLayoutChange}
          >
            {onScreen.map(({ box }) => {
              const def = widgetDefinition(box.id);
              return (
                <div key={box.id}>
                  <WidgetFrame
                    widgetId={box.id}
                    title={titleOf(box.id)}
                    transparent={def?.transparent}
                    isNew={isWidgetNew(def?.shippedIn, acknowledged, now)}
                    locked={locked}
                    highlight={focus?.id === box.id ? focus.kind : null}
                    onAcknowledge={onAcknowledge}
                    onRemove={onRemove}
                  />
                </div>
              );
            })}
          </ReactGridLayout>
          )}
        </div>
      </div>
      <footer className="wsg__footer">
        <DashboardSettingsMenu
          widgets={widgets.map((w) => {
            const def = widgetDefinition(w.box.id);
            return {
              id: w.box.id,
              title: titleOf(w.box.id),
              visible: visible.has(w.box.id),
              isNew: isWidgetNew(def?.shippedIn, acknowledged, now),
            };
          })}
          locked={locked}
          onToggleLock={() => setLocked((l) => !l)}
          onReset={resetLayout}
          onToggleWidget={(id, isVisible) => (isVisible ? hideWidget(id) : showWidget(id))}
        />
        <div className="wsg__status">{Status ? createElement(Status) : null}</div>
      </footer>
    </div>
  );
}

