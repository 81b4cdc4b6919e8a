// The title strip: the window's drag region in the host (a double click maximises or restores),
// the product mark, the command palette button and the workspace switcher.
import type { MouseEvent, ReactNode } from 'react';
import { Search } from 'lucide-react';
import { hostBridge, pick, platformFlags, useLanguage } from '../../core';
import { useCommandPaletteStore } from '../palette/useCommandPaletteStore';
import { fill } from '../text/fill';
import { WorkspaceChip } from '../workspaces/WorkspaceChip';
import { SimulatedDataBadge } from './SimulatedDataBadge';
import { FRAME_TEXT } from './texts';

function onStripMouseDown(event: MouseEvent<HTMLElement>) {
  const bridge = hostBridge();
  // Only a press on the strip itself moves the window; its buttons keep their clicks.
  if (!bridge || event.button !== 0 || event.target !== event.currentTarget || event.detail > 1) return;
  void Promise.resolve(bridge.invoke('plugin:window|start_dragging')).catch(() => undefined);
}

async function onStripDoubleClick(event: MouseEvent<HTMLElement>) {
  const bridge = hostBridge();
  if (!bridge || event.target !== event.currentTarget) return;
  try {
    const maximized = await bridge.invoke<boolean>('plugin:window|is_maximized');
    await bridge.invoke(maximized ? 'plugin:window|unmaximize' : 'plugin:window|maximize');
  } catch {
    // The window keeps its size.
  }
}

export function TitleStrip({ account }: { account?: ReactNode }) {
  const language = useLanguage();
  const keys = `${platformFlags.modifierSymbol}+K`;
  return (
    <div
      className={`wsf-title${platformFlags.isTouch ? ' wsf-title--touch' : ''}`}
      data-testid="title-strip"
      onMouseDown={onStripMouseDown}
      onDoubleClick={(event) => void onStripDoubleClick(event)}
    >
      <span className="wsf-title__mark">
        <img src="/logo.svg" alt="" width={14} height={14} />
        Vexa Terminal
      </span>
      <SimulatedDataBadge />
      <button
        type="button"
        className="wsf-title__search"
        title={fill(pick(FRAME_TEXT.commandPalette, language), { keys })}
        onClick={() => useCommandPaletteStore.getState().openPalette()}
      >
        <Search size={12} aria-hidden />
        <span>{keys}</span>
      </button>
      <span className="wsf-title__spacer" onMouseDown={onStripMouseDown} onDoubleClick={(event) => void onStripDoubleClick(event)} />
      <WorkspaceChip />
      {account}
    </div>
  );
}
