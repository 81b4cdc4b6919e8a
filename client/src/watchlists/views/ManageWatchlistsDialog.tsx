// "Manage watchlists": rename in place and delete with a confirmation, one line per list.
import { useCallback, useEffect, useRef, useState } from 'react';
import { say, useLanguage, type TextPair } from '../../core';
import { Modal } from '../../ui';
import { NAME_LIMIT } from '../model/types';
import { useAssetStore } from '../state/useAssetStore';
import { WL_TEXT as T } from '../texts';

const messageOf = (failure: unknown, fallback: TextPair) =>
  failure instanceof Error && failure.message ? failure.message : say(fallback);

export function ManageWatchlistsDialog({ onClose }: { onClose(): void }) {
  const language = useLanguage();
  const groups = useAssetStore((s) => s.watchlists);
  const [renaming, setRenaming] = useState<{ id: string; value: string } | null>(null);
  const [confirming, setConfirming] = useState<string | null>(null);
  const [error, setError] = useState<string | null>(null);
  const committed = useRef(false);

  // Escape ends a rename first, then a pending delete, and only then closes the dialog. The handler
  // stays the same function, so the dialog does not take the focus back from the rename field.
  const pending = useRef({ renaming: false, confirming: false });
  useEffect(() => {
    pending.current = { renaming: renaming !== null, confirming: confirming !== null };
  });
  const onEscape = useCallback(() => {
    if (pending.current.renaming) {
      committed.current = true;
      setRenaming(null);
    } else if (pending.current.confirming) setConfirming(null);
    else onClose();
  }, [onClose]);

  useEffect(() => {
    committed.current = false;
  }, [renaming?.id]);

  const commitRename = async () => {
    if (!renaming || committed.current) return;
    committed.current = true;
    const { id, value } = renaming;
    setRenaming(null);
    const group = groups.find((g) => g.id === id);
    if (!value.trim() || value.trim() === group?.name) return;
    try {
      setError(null);
      await useAssetStore.getState().renameWatchlistGroup(id, value);
    } catch (failure) {
      setError(messageOf(failure, T.errors.renameFailed));
    }
  };

  const remove = async (id: string) => {
    setConfirming(null);
    try {
      setError(null);
      await useAssetStore.getState().deleteWatchlistGroup(id);
    } catch (failure) {
      setError(messageOf(failure, T.errors.deleteFailed));
    }
  };

  return (
    <Modal onClose={onEscape} labelledBy="wl-manage-title" className="wl-manage">
      <h2 id="wl-manage-title">{say(T.manage.title, undefined, language)}</h2>
      {error && (
        <div className="wl-error wl-error--bar" role="alert" data-testid="wl-manage-error">
          {error}
        </div>
      )}
      {groups.length === 0 ? (
        <p className="wl-muted">{say(T.manage.empty, undefined, language)}</p>
      ) : (
        <ul className="wl-manage__list">
          {groups.map((group) => (
            <li key={group.id} data-testid={`wl-manage-row-${group.name}`}>
              {renaming?.id === group.id ? (
                <input
                  autoFocus
                  value={renaming.value}
                  maxLength={NAME_LIMIT}
                  onChange={(e) => setRenaming({ id: group.id, value: e.target.value })}
                  onKeyDown={(e) => {
                    if (e.key === 'Enter') void commitRename();
                  }}
                  onBlur={() => void commitRename()}
                  data-testid="wl-rename-field"
                />
              ) : (
                <span className="wl-manage__name">{group.name}</span>
              )}
              <span className="wl-count">{group.symbols.length}</span>
              {confirming === group.id ? (
                groups.length === 1 ? (
                  <span className="wl-error" data-testid="wl-last-refusal">
                    {say(T.errors.lastList, undefined, language)}
                  </span>
                ) : (
                  <span className="wl-confirm">
                    {say(T.manage.confirm, undefined, language)}
                    <button type="button" onClick={() => void remove(group.id)} data-testid="wl-confirm-yes">
                      {say(T.manage.yes, undefined, language)}
                    </button>
                    <button type="button" onClick={() => setConfirming(null)}>
                      {say(T.manage.no, undefined, language)}
                    </button>
                  </span>
                )
              ) : (
                <span className="wl-manage__actions">
                  <button type="button" onClick={() => setRenaming({ id: group.id, value: group.name })} data-testid="wl-rename">
                    {say(T.manage.rename, undefined, language)}
                  </button>
                  <button type="button" onClick={() => setConfirming(group.id)} data-testid="wl-delete">
                    {say(T.manage.delete, undefined, language)}
                  </button>
                </span>
              )}
            </li>
          ))}
        </ul>
      )}
      <p className="wl-muted wl-manage__footer">{say(T.manage.footer, undefined, language)}</p>
      <div className="wl-manage__close">
        <button type="button" onClick={onClose}>
          {say(T.manage.close, undefined, language)}
        </button>
      </div>
    </Modal>
  );
}
