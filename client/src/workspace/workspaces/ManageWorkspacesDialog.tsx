import { useCallback, useEffect, useRef, useState } from 'react';
import { Pencil, Trash2 } from 'lucide-react';
import { pick, useLanguage } from '../../core';
import { Modal } from '../../ui';
import { resolveWorkspaceIcon } from './icons';
import { NAME_LIMIT } from './NewWorkspaceDialog';
import { WORKSPACE_TEXT as T } from './texts';
import { useWorkspaceStore } from './useWorkspaceStore';

export function ManageWorkspacesDialog({ onClose }: { onClose(): void }) {
  const language = useLanguage();
  const workspaces = useWorkspaceStore((s) => s.workspaces);
  const [editing, setEditing] = useState<{ id: string; draft: string } | null>(null);
  const [confirming, setConfirming] = useState<string | null>(null);

  const editingId = editing?.id ?? null;
  const input = useRef<HTMLInputElement>(null);
  // The dialog refocuses itself when its close action changes; the name field takes the focus back.
  useEffect(() => {
    if (editingId) input.current?.focus();
  }, [editingId]);
  const cancelEdit = useCallback(() => setEditing(null), []);

  const save = () => {
    if (!editing || !editing.draft.trim()) return;
    useWorkspaceStore.getState().rename(editing.id, editing.draft);
    setEditing(null);
  };

  return (
    // While a name is being edited, Escape ends the edit instead of closing the dialog.
    <Modal onClose={editingId ? cancelEdit : onClose} labelledBy="manage-workspaces-title" className="wsw-dialog wsw-dialog--wide">
      <h2 id="manage-workspaces-title">{pick(T.manageTitle, language)}</h2>
      {workspaces.length === 0 ? (
        <p className="wsw-dialog__muted">{pick(T.manageEmpty, language)}</p>
      ) : (
        <ul className="wsw-manage">
          {workspaces.map((workspace) => {
            const { Icon } = resolveWorkspaceIcon(workspace.icon);
            const isEditing = editing?.id === workspace.id;
            return (
              <li key={workspace.id} className="wsw-manage__row" data-testid={`manage-row-${workspace.id}`}>
                <Icon size={15} aria-hidden />
                {isEditing ? (
                  <input
                    ref={input}
                    className="wsw-manage__input"
                    maxLength={NAME_LIMIT}
                    value={editing.draft}
                    aria-label={pick(T.newName, language)}
                    onChange={(event) => setEditing({ id: workspace.id, draft: event.target.value })}
                    onKeyDown={(event) => {
                      if (event.key !== 'Enter') return;
                      event.preventDefault();
                      save();
                    }}
                  />
                ) : (
                  <span className="wsw-manage__name">{workspace.name}</span>
                )}
                {isEditing ? (
                  <button type="button" className="btn btn--secondary btn--small" disabled={!editing.draft.trim()} onClick={save}>
                    {pick(T.saveName, language)}
                  </button>
                ) : (
                  <button
                    type="button"
                    className="btn btn--ghost btn--small"
                    onClick={() => setEditing({ id: workspace.id, draft: workspace.name })}
                  >
                    <Pencil size={12} aria-hidden />
                    {pick(T.rename, language)}
                  </button>
                )}
                <button
                  type="button"
                  className={`btn btn--small ${confirming === workspace.id ? 'btn--danger' : 'btn--ghost'}`}
                  onClick={() => {
                    if (confirming !== workspace.id) setConfirming(workspace.id);
                    else {
                      setConfirming(null);
                      useWorkspaceStore.getState().deleteWorkspace(workspace.id);
                    }
                  }}
                >
                  <Trash2 size={12} aria-hidden />
                  {pick(confirming === workspace.id ? T.confirmDelete : T.delete, language)}
                </button>
              </li>
            );
          })}
        </ul>
      )}
      <div className="confirm-dialog__actions">
        <button type="button" className="btn btn--ghost" onClick={onClose}>
          {pick(T.close, language)}
        </button>
      </div>
    </Modal>
  );
}
