// Public surface of this feature; other features import from here only.
export { WorkspaceFrame, preloadWorkspaceFrame } from './frame/LazyWorkspaceFrame';
export type { WorkspaceFrameProps } from './frame/WorkspaceFrame';

export { useLayoutStore, type LayoutState, type OpenAssetOptions } from './layout/useLayoutStore';
export { registerPanelBody, registerColumnBody, type PanelBodyProps, type ColumnSlot } from './layout/bodies';
export { FIXED_PANELS, PANEL_KINDS, PANEL_SYMBOL, assetPanelId, type OpenTabRecord, type PanelComponent } from './layout/panelCatalogue';
export {
  ASSET_DRAG_TYPE,
  FOLDER_DRAG_TYPE,
  FOLDER_MOVE_DRAG_TYPE,
  droppedAsset,
  inAppDrag,
  setInAppDrag,
  startAssetDrag,
  type InAppDragKind,
} from './layout/dragState';

export { useWorkspaceStore, type WorkspaceState } from './workspaces/useWorkspaceStore';
export {
  APPLY_TEMPLATE_EVENT,
  activateWorkspace,
  applyDashboardTemplate,
  captureWorkspaceState,
  detachWorkspace,
  saveCurrentWorkspace,
  switchWorkspaceByName,
} from './workspaces/operations';
export { DASHBOARD_TEMPLATES, OFFERED_TEMPLATE_IDS, type DashboardTemplate } from './workspaces/templates';
export { WORKSPACE_ICONS, resolveWorkspaceIcon } from './workspaces/icons';
export type { Workspace, WorkspaceSnapshot } from './workspaces/types';

export { useCommandPaletteStore } from './palette/useCommandPaletteStore';
export { useCheatSheetStore } from './shortcuts/useCheatSheetStore';
export { cheatSheetSections, type SheetSection } from './shortcuts/cheatSheet';
export { askChat } from './palette/actions';
export { CHAT_SLASH_COMMANDS, type ChatSlashCommand } from './palette/commands';

export {
  WINDOW_EVENT_NAMES,
  onWindowEvent,
  sendIntent,
  sendWindowEvent,
  useWindowEvent,
  type AlertOperator,
  type ChatPersona,
  type ToastKind,
  type WindowEventMap,
  type WindowEventName,
} from './events/windowEvents';
export { showToast } from './toasts/toast';

export { WIDGET_CATALOGUE, registerWidgetBody, type WidgetBodyProps, type WidgetDefinition } from './dashboard/widgetRegistry';
export { registerWidgetHeaderAction } from './dashboard/WidgetFrame';
export { registerDashboardSlot, type DashboardSlot } from './dashboard/slots';
export type { LayoutItem, LayoutSet } from './dashboard/layoutTypes';

export {
  provideWorkspaceIntegration,
  type ChatAccess,
  type ChatRequest,
  type PinSummary,
  type PinsAccess,
  type RecentlyViewedAccess,
  type WatchlistAccess,
  type WorkspaceIntegrations,
} from './integration/providers';
