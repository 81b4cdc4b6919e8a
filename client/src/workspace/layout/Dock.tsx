// The dock in the middle of the frame: dockview behind the layout store, with the open tabs saved
// and restored, assets dropped in from anywhere in the window, and outer-edge splits capped.
import { useCallback, useEffect, useRef } from 'react';
import { DockviewReact, themeDark, type DockviewApi, type DockviewReadyEvent, type DockviewIDisposable as IDisposable } from 'dockview-react';
import 'dockview/dist/styles/dockview.css';
import { logEvent, platformFlags } from '../../core';
import { runDailySwitchWhenClear } from '../workspaces/dailySwitch';
import { dockviewHandle, PANEL_MIN_WIDTH, type DockHandle } from './dockHandle';
import { EmptyDock, PANEL_COMPONENTS, TAB_COMPONENTS } from './DockPanels';
import { droppedAsset, inAppDrag, setInAppDrag, ASSET_DRAG_TYPE } from './dragState';
import { flushOpenTabsSave, restoreOpenTabs, scheduleOpenTabsSave } from './openTabs';
import { assetPanelId, assetClassOfPanelId, checkedAsset } from './panelCatalogue';
import { useLayoutStore } from './useLayoutStore';

/** Outer-edge drops stop adding groups at this many. */
export const MAX_GROUPS = platformFlags.isTouch ? 2 : 4;

function wire(api: DockviewApi, handle: DockHandle): IDisposable[] {
  // A reload or a closing window within the save delay still keeps the last change of tabs.
  window.addEventListener('pagehide', flushOpenTabsSave);
  return [
    { dispose: () => window.removeEventListener('pagehide', flushOpenTabsSave) },
    api.onDidAddPanel((panel) => {
      try {
        panel.api.setConstraints({ minimumWidth: PANEL_MIN_WIDTH });
      } catch {
        // The panel keeps the component's own minimum.
      }
      scheduleOpenTabsSave(handle);
    }),
    api.onDidRemovePanel(() => scheduleOpenTabsSave(handle)),
    api.onDidActivePanelChange((event) => {
      scheduleOpenTabsSave(handle);
      if (event.panel) logEvent('screen_view', { screen_name: event.panel.id });
    }),
    // A drag from elsewhere in the window is taken only while an asset is being dragged.
    api.onUnhandledDragOver((event) => {
      if (inAppDrag() === 'asset') event.accept();
    }),
    api.onDidDrop((event) => {
      const native = event.nativeEvent;
      const asset = 'dataTransfer' in native ? droppedAsset(native.dataTransfer) : null;
      if (!asset) return;
      const id = assetPanelId(asset);
      if (handle.hasPanel(id)) handle.activate(id);
      else useLayoutStore.getState().openAssetTab(asset, event.group?.id ?? null);
    }),
    api.onWillDragPanel((event) => {
      const panel = event.panel;
      if (!assetClassOfPanelId(panel.id)) return;
      const asset = checkedAsset((panel.params as Record<string, unknown> | undefined)?.asset);
      const native = event.nativeEvent;
      if (!asset || !('dataTransfer' in native) || !native.dataTransfer) return;
      native.dataTransfer.setData(ASSET_DRAG_TYPE, JSON.stringify({ symbol: asset.symbol, type: asset.type, name: asset.name }));
      setInAppDrag('asset');
    }),
    api.onWillShowOverlay((event) => {
      if (event.kind === 'edge' && api.groups.length >= MAX_GROUPS) event.preventDefault();
    }),
    api.onWillDrop((event) => {
      if (event.kind === 'edge' && api.groups.length >= MAX_GROUPS) event.preventDefault();
    }),
  ];
}

export function Dock() {
  const disposables = useRef<IDisposable[]>([]);
  const onReady = useCallback((event: DockviewReadyEvent) => {
    const api = event.api;
    const handle = dockviewHandle(api);
    disposables.current.forEach((d) => d.dispose());
    disposables.current = wire(api, handle);
    useLayoutStore.getState().setDock(handle);
    const restored = restoreOpenTabs(handle);
    if (!restored && api.panels.length === 0) useLayoutStore.getState().openDashboardTab();
    disposables.current.push({ dispose: runDailySwitchWhenClear() });
  }, []);

  useEffect(() => {
    const held = disposables;
    return () => {
      held.current.forEach((d) => d.dispose());
      held.current = [];
      useLayoutStore.getState().setDock(null);
    };
  }, []);

  return (
    <div className="wsd" data-testid="dock">
      <DockviewReact
        components={PANEL_COMPONENTS}
        tabComponents={TAB_COMPONENTS}
        watermarkComponent={EmptyDock}
        onReady={onReady}
        theme={themeDark}
        disableFloatingGroups
      />
    </div>
  );
}
