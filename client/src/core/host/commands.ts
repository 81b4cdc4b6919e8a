// The native commands this page uses, each a thin call through the host's command channel.
// Outside the host every call fails with HostUnavailableError and callers take their web paths.
import { hostBridge, type HostBridge } from '../config/hostBridge';

export class HostUnavailableError extends Error {
  constructor() {
    super('The desktop host is not available');
    this.name = 'HostUnavailableError';
  }
}

let bridgeOverride: HostBridge | null | undefined;

/** Tests install an in-memory bridge here; null forces the web paths. */
export function setHostBridgeForTesting(bridge: HostBridge | null | undefined): void {
  bridgeOverride = bridge;
}

export function currentBridge(): HostBridge | undefined {
  if (bridgeOverride !== undefined) return bridgeOverride ?? undefined;
  return hostBridge();
}

export function invoke<T>(command: string, args?: Record<string, unknown>): Promise<T> {
  const bridge = currentBridge();
  if (!bridge) return Promise.reject(new HostUnavailableError());
  try {
    return Promise.resolve(bridge.invoke<T>(command, args));
  } catch (error) {
    return Promise.reject(error);
  }
}

/** Subscribes to a host event; resolves to the unlisten function. */
export async function listenHost<T>(event: string, handler: (payload: T) => void): Promise<() => void> {
  const bridge = currentBridge();
  if (!bridge) throw new HostUnavailableError();
  return await bridge.listen<T>(event, handler);
}

export const appVersion = () => invoke<string>('plugin:app|version');
export const openUrl = (url: string) => invoke<void>('plugin:opener|open_url', { url });
export const restartProcess = () => invoke<void>('plugin:process|restart');
export const focusMainWindow = () => invoke<void>('plugin:window|set_focus', { label: 'main' });
export const closeWindow = (label: string) => invoke<void>('plugin:window|close', { label });
export const allWindows = () => invoke<string[]>('plugin:window|get_all_windows');
export const currentDeepLinks = () => invoke<string[] | null>('plugin:deep-link|get_current');

export interface WebviewWindowOptions {
  label: string;
  url: string;
  title: string;
  width: number;
  height: number;
  center: boolean;
  resizable: boolean;
  minimizable: boolean;
  maximizable: boolean;
  alwaysOnTop: boolean;
}
export const createWebviewWindow = (options: WebviewWindowOptions) =>
  invoke<void>('plugin:webview|create_webview_window', { options });

export interface NativeAppleResult {
  identityToken: string;
  authorizationCode?: string | null;
  email?: string | null;
  fullName?: string | null;
  user?: string | null;
}
export const appleSignInSupported = () => invoke<{ supported: boolean }>('plugin:apple-signin|is_supported');
export const appleSignIn = (nonce: string) => invoke<NativeAppleResult>('plugin:apple-signin|sign_in', { nonce });

/** A release the host's updater found; `rid` refers to it in the install command. */
export interface HostRelease {
  rid: number;
  version: string;
  currentVersion?: string;
  date?: string | null;
  body?: string | null;
}

export type DownloadEvent =
  | { event: 'Started'; data: { contentLength?: number | null } }
  | { event: 'Progress'; data: { chunkLength: number } }
  | { event: 'Finished'; data?: unknown };

export const DOWNLOAD_PROGRESS_EVENT = 'updater://download-progress';

export const checkUpdate = () => invoke<HostRelease | null>('plugin:updater|check', {});

/** Downloads and installs; progress arrives as host events while the command runs. */
export async function downloadAndInstall(rid: number, onEvent: (event: DownloadEvent) => void): Promise<void> {
  const unlisten = await listenHost<DownloadEvent>(DOWNLOAD_PROGRESS_EVENT, onEvent);
  try {
    await invoke<void>('plugin:updater|download_and_install', { rid });
  } finally {
    unlisten();
  }
}
