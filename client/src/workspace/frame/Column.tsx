// A side column: the feature's view once registered, else its title and placeholder label.
import { createElement, Suspense } from 'react';
import { PanelLeftClose, PanelRightClose } from 'lucide-react';
import { pick, useLanguage } from '../../core';
import { Spinner } from '../../ui';
import { useColumnBody, type ColumnSlot } from '../layout/bodies';
import type { ColumnId } from '../layout/columns';
import { useLayoutStore } from '../layout/useLayoutStore';
import { CrashBoundary } from './CrashBoundary';
import { FRAME_TEXT } from './texts';

const SLOT: Record<ColumnId, ColumnSlot> = { sidebar: 'explorer', chat: 'chat', activityRail: 'activity' };
const TITLES = { explorer: FRAME_TEXT.explorer, chat: FRAME_TEXT.chat, activity: FRAME_TEXT.activity };
const LOADING = { explorer: FRAME_TEXT.loadingExplorer, chat: FRAME_TEXT.loadingChat, activity: FRAME_TEXT.loadingActivity };
const WIDTH_FIELD = { sidebar: 'sidebarWidth', chat: 'chatWidth', activityRail: 'activityRailWidth' } as const;
const TOGGLE = { sidebar: 'toggleSidebar', chat: 'toggleChat', activityRail: 'toggleActivityRail' } as const;

export function columnTitle(column: ColumnId, language: 'en' | 'es'): string {
  return pick(TITLES[SLOT[column]], language);
}

export function Column({ column }: { column: ColumnId }) {
  const language = useLanguage();
  const slot = SLOT[column];
  const Body = useColumnBody(slot);
  const width = useLayoutStore((s) => s[WIDTH_FIELD[column]]);
  const placeholder = (
    <div className="wsf-column__placeholder">
      <Spinner size={14} /> {pick(LOADING[slot], language)}
    </div>
  );
  const HideIcon = column === 'sidebar' ? PanelLeftClose : PanelRightClose;
  return (
    <aside className={`wsf-column wsf-column--${column}`} style={{ width }} data-testid={`column-${column}`}>
      {!Body && (
        <header className="wsf-column__head">
          <h2>{pick(TITLES[slot], language)}</h2>
          <button
            type="button"
            className="wsf-column__hide"
            title={pick(FRAME_TEXT.hideColumn, language)}
            aria-label={`${pick(FRAME_TEXT.hideColumn, language)} ${pick(TITLES[slot], language)}`}
            onClick={() => useLayoutStore.getState()[TOGGLE[column]]()}
          >
            <HideIcon size={14} aria-hidden />
          </button>
        </header>
      )}
      <div className="wsf-column__body">
        {Body ? (
          <CrashBoundary view="column" title={pick(TITLES[slot], language)}>
            <Suspense fallback={placeholder}>{createElement(Body)}</Suspense>
          </CrashBoundary>
        ) : (
          placeholder
        )}
      </div>
    </aside>
  );
}
