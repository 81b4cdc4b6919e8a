// The workspace switcher in the title strip: the active workspace, a drop-down to pick, save,
// manage or detach, and the dialogs it opens.
import { useCallback, useEffect, useRef, useState } from 'react';
import { Check, ChevronDown, Layers, Plus, Save, Settings2, Unlink } from 'lucide-react';
import { fill, pick, useLanguage } from '../../core';
import { useDismiss } from '../../ui';
import { useWindowEvent } from '../events/windowEvents';
import { resolveWorkspaceIcon } from './icons';
import { ManageWorkspacesDialog } from './ManageWorkspacesDialog';
import { NewWorkspaceDialog } from './NewWorkspaceDialog';
import { activateWorkspace, detachWorkspace, saveCurrentWorkspace, switchWorkspaceByName } from './operations';
import { TemplatePicker } from './TemplatePicker';
import { WORKSPACE_TEXT as T } from './texts';
import { useWorkspaceDialogStore } from './useWorkspaceDialogStore';
import { useWorkspaceStore } from './useWorkspaceStore';

export const SAVED_MARK_MS = 1800;
const MENU_LIMIT = 8;

export function WorkspaceChip() {
  const language = useLanguage();
  const workspaces = useWorkspaceStore((s) => s.workspaces);
  const activeId = useWorkspaceStore((s) => s.activeWorkspaceId);
  const active = workspaces.find((w) => w.id === activeId);
  const [open, setOpen] = useState(false);
  const [saved, setSaved] = useState(false);
  const root = useRef<HTMLDivElement>(null);
  const closeMenu = useCallback(() => setOpen(false), []);
  const show = useWorkspaceDialogStore((s) => s.show);
  const t = (pair: { en: string; es: string }, params?: Record<string, string>) => fill(pick(pair, language), params);

  useWindowEvent('vexa:workspace-saved', () => setSaved(true));
  useEffect(() => {
    if (!saved) return;
    const timer = setTimeout(() => setSaved(false), SAVED_MARK_MS);
    return () => clearTimeout(timer);
  }, [saved]);
  useWindowEvent('vexa:switch-workspace', ({ name }) => {
    if (typeof name === 'string') switchWorkspaceByName(name);
  });
  useWindowEvent('vexa:open-create-workspace', () => show('new'));
  useWindowEvent('vexa:open-template-picker', () => show('templates'));

  useDismiss(open, root, closeMenu);

  const ActiveIcon = active ? resolveWorkspaceIcon(active.icon).Icon : Layers;
  const choose = (run: () => void) => () => {
    setOpen(false);
    run();
  };

  return (
    <div className="wsw" ref={root}>
      <button
        type="button"
        className="wsw__chip"
        data-testid="workspace-chip"
        title={active ? t(T.chipTooltip, { name: active.name }) : t(T.chipPick)}
        aria-haspopup="menu"
        aria-expanded={open}
        onClick={() => setOpen((o) => !o)}
      >
        <ActiveIcon size={13} aria-hidden />
        <span className="wsw__name">{active ? active.name : t(T.chipGeneric)}</span>
        {saved ? (
          <Check size={13} className="wsw__saved" aria-label={t(T.chipSaved)} data-testid="workspace-saved-mark" />
        ) : (
          <ChevronDown size={12} aria-hidden />
        )}
      </button>
      {open && (
        <div className="wsw__menu" role="menu" data-testid="workspace-menu">
          <div className="wsw__header">{t(T.menuHeader)}</div>
          {workspaces.length === 0 && <div className="wsw__empty">{t(T.menuEmpty)}</div>}
          {workspaces.slice(0, MENU_LIMIT).map((w) => {
            const Icon = resolveWorkspaceIcon(w.icon).Icon;
            return (
              <button key={w.id} type="button" role="menuitem" className="wsw__item" onClick={choose(() => activateWorkspace(w.id))}>
                <Icon size={13} aria-hidden />
                <span className="wsw__item-name">{w.name}</span>
                {w.id === activeId && <Check size={13} aria-hidden className="wsw__check" />}
              </button>
            );
          })}
          <div className="wsw__divider" />
          <button type="button" role="menuitem" className="wsw__item" onClick={choose(() => show('new'))}>
            <Plus size={13} aria-hidden />
            {t(T.menuNew)}
          </button>
          {active && (
            <button type="button" role="menuitem" className="wsw__item" onClick={choose(() => saveCurrentWorkspace())}>
              <Save size={13} aria-hidden />
              {t(T.menuSaveTo, { name: active.name })}
            </button>
          )}
          <button type="button" role="menuitem" className="wsw__item" onClick={choose(() => show('manage'))}>
            <Settings2 size={13} aria-hidden />
            {t(T.menuManage)}
          </button>
          {active && (
            <button type="button" role="menuitem" className="wsw__item" onClick={choose(detachWorkspace)}>
              <Unlink size={13} aria-hidden />
              {t(T.menuDetach)}
            </button>
          )}
        </div>
      )}
    </div>
  );
}

const closeDialog = () => useWorkspaceDialogStore.getState().show(null);

/** The dialogs of the switcher, mounted once with the frame. */
export function WorkspaceDialogs() {
  const dialog = useWorkspaceDialogStore((s) => s.dialog);
  const close = closeDialog;
  if (dialog === 'new') return <NewWorkspaceDialog onClose={close} />;
  if (dialog === 'manage') return <ManageWorkspacesDialog onClose={close} />;
  if (dialog === 'templates') return <TemplatePicker onClose={close} />;
  return null;
}
