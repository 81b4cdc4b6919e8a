// The title strip: the window's drag region in the host (a double click maximises or restores),
// the product mark, the command palette button and the workspace switcher.
import type { ReactNode } from 'react';
import { Search } from 'lucide-react';
import { fill, isInHost, onStripDoubleClick, onStripMouseDown, pick, platformFlags, useLanguage } from '../../core';
import { useCommandPaletteStore } from '../palette/useCommandPaletteStore';
import { WorkspaceChip } from '../workspaces/WorkspaceChip';
import { SimulatedDataBadge } from './SimulatedDataBadge';
import { FRAME_TEXT } from './texts';

export function TitleStrip({ account }: { account?: ReactNode }) {
  const language = useLanguage();
  const keys = `${platformFlags.modifierSymbol}+K`;
  // Inside the host the window's own buttons sit over the strip: on the left on a Mac, on the right elsewhere.
  const hostControls = isInHost() ? (platformFlags.isMac ? ' wsf-title--controls-left' : ' wsf-title--controls-right') : '';
  return (
    <div
      className={`wsf-title${platformFlags.isTouch ? ' wsf-title--touch' : ''}${hostControls}`}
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
        data-onboarding="cmdk-hint"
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
