// The signed-in window: title strip, guest banner, and the four columns with the dock in the
// middle, plus the palette, the cheat sheet, the toasts and the workspace dialogs over it.
import type { ReactNode } from 'react';
import { PanelLeftOpen, PanelRightOpen, Radar } from 'lucide-react';
import { GuestBanner } from '../../account';
import { AlertsHost } from '../../alerts';
import { ActivityDetailHost } from '../../assistant';
import { QuickAddHost } from '../../watchlists';
import { fill, pick, platformFlags, useLanguage } from '../../core';
import { Dock } from '../layout/Dock';
import { useLayoutStore } from '../layout/useLayoutStore';
import { CommandPalette } from '../palette/CommandPalette';
import { CheatSheet } from '../shortcuts/CheatSheet';
import { CheatSheetHint } from '../shortcuts/CheatSheetHint';
import { useGlobalShortcuts } from '../shortcuts/useGlobalShortcuts';
import { ToastHost } from '../toasts/ToastHost';
import { WorkspaceDialogs } from '../workspaces/WorkspaceChip';
import './activityMount';
import './chatMount';
import './explorerMount';
import { Column, columnTitle } from './Column';
import { useFrameStart } from './frameStart';
import { ResizeHandle } from './ResizeHandle';
import { TitleStrip } from './TitleStrip';
import { FRAME_TEXT } from './texts';
import './workspace.css';

export interface WorkspaceFrameProps {
  /** The account menu (user name, sign-out), shown at the right end of the title strip. */
  account?: ReactNode;
}

function ShowButton({ label, onClick, testId, children }: { label: string; onClick(): void; testId: string; children: ReactNode }) {
  return (
    <button type="button" className="wsf-show" title={label} aria-label={label} data-testid={testId} onClick={onClick}>
      {children}
    </button>
  );
}

export function WorkspaceFrameView({ account }: WorkspaceFrameProps) {
  const language = useLanguage();
  const sidebarCollapsed = useLayoutStore((s) => s.sidebarCollapsed);
  const chatCollapsed = useLayoutStore((s) => s.chatCollapsed);
  const railCollapsed = useLayoutStore((s) => s.activityRailCollapsed);
  useFrameStart();
  useGlobalShortcuts();
  const mod = platformFlags.modifierSymbol;
  const layout = useLayoutStore.getState();

  return (
    <div className={`wsf${platformFlags.isTouch ? ' wsf--touch' : ''}`} data-testid="workspace-frame">
      <TitleStrip account={account} />
      <div className="wsf-banner">
        <GuestBanner />
      </div>
      <div className="wsf-columns">
        {!sidebarCollapsed && (
          <>
            <Column column="sidebar" />
            <ResizeHandle column="sidebar" label={columnTitle('sidebar', language)} />
          </>
        )}
        {sidebarCollapsed && (
          <div className="wsf-gutter">
            <ShowButton label={fill(pick(FRAME_TEXT.showExplorer, language), { keys: `${mod}+B` })} onClick={layout.toggleSidebar} testId="show-sidebar">
              <PanelLeftOpen size={14} aria-hidden />
            </ShowButton>
          </div>
        )}
        <main className="wsf-dock">
          <Dock />
        </main>
        {(chatCollapsed || railCollapsed) && (
          <div className="wsf-gutter">
            {railCollapsed && (
              <ShowButton label={pick(FRAME_TEXT.showActivity, language)} onClick={layout.toggleActivityRail} testId="show-activity">
                <Radar size={14} aria-hidden />
              </ShowButton>
            )}
            {chatCollapsed && (
              <ShowButton label={fill(pick(FRAME_TEXT.showChat, language), { keys: `${mod}+J` })} onClick={layout.toggleChat} testId="show-chat">
                <PanelRightOpen size={14} aria-hidden />
              </ShowButton>
            )}
          </div>
        )}
        {!chatCollapsed && (
          <>
            <ResizeHandle column="chat" label={columnTitle('chat', language)} />
            <Column column="chat" />
          </>
        )}
        {!railCollapsed && (
          <>
            <ResizeHandle column="activityRail" label={columnTitle('activityRail', language)} />
            <Column column="activityRail" />
          </>
        )}
      </div>
      <CommandPalette />
      <CheatSheet />
      <CheatSheetHint />
      <WorkspaceDialogs />
      <QuickAddHost />
      <AlertsHost />
      <ActivityDetailHost />
      <ToastHost />
    </div>
  );
}
