// The list switcher above the section: the active list with its count and pending dot, a drop-down
// of every list, a field for a new one, and the way into the manage dialog.
import { useCallback, useRef, useState } from 'react';
import { Check, ChevronDown, List, Plus, Settings2 } from 'lucide-react';
import { say, useLanguage } from '../../core';
import { useDismiss } from '../../ui';
import { NAME_LIMIT } from '../model/types';
import { useAssetStore } from '../state/useAssetStore';
import { WL_TEXT as T } from '../texts';
import { ManageWatchlistsDialog } from './ManageWatchlistsDialog';

function PendingDot() {
  const language = useLanguage();
  const title = say(T.switcher.pending, undefined, language);
  return <span className="wl-pending" title={title} aria-label={title} data-testid="wl-pending" />;
}

export function WatchlistSwitcher() {
  const language = useLanguage();
  const groups = useAssetStore((s) => s.watchlists);
  const activeId = useAssetStore((s) => s.watchlistId);
  const [open, setOpen] = useState(false);
  const [creating, setCreating] = useState(false);
  const [name, setName] = useState('');
  const [error, setError] = useState<string | null>(null);
  const [managing, setManaging] = useState(false);
  const root = useRef<HTMLDivElement>(null);
  const active = groups.find((g) => g.id === activeId);

  const close = useCallback(() => {
    setOpen(false);
    setCreating(false);
    setName('');
    setError(null);
  }, []);
  useDismiss(open, root, close);
  const closeManage = useCallback(() => setManaging(false), []);

  const create = async () => {
    if (!name.trim()) {
      close();
      return;
    }
    try {
      await useAssetStore.getState().createWatchlistGroup(name);
      close();
    } catch (failure) {
      setError(failure instanceof Error && failure.message ? failure.message : say(T.errors.createFailed, undefined, language));
    }
  };

  return (
    <div className="wl-switcher" ref={root}>
      <button
        type="button"
        className="wl-switcher__button"
        title={say(T.switcher.title, undefined, language)}
        onClick={() => (open ? close() : setOpen(true))}
        data-testid="wl-switcher"
      >
        <List size={12} aria-hidden />
        <span className="wl-muted">{say(T.switcher.list, undefined, language)}</span>
        <b data-testid="wl-active-name">{active?.name ?? say(T.main, undefined, language)}</b>
        <span className="wl-count">{active?.symbols.length ?? 0}</span>
        {active?.pendingSync && <PendingDot />}
        <ChevronDown size={12} aria-hidden />
      </button>
      {open && (
        <div className="wl-dropdown" role="menu" data-testid="wl-dropdown">
          {groups.map((group) => (
            <button
              key={group.id}
              type="button"
              role="menuitemradio"
              aria-checked={group.id === activeId}
              className="wl-dropdown__item"
              onClick={() => {
                useAssetStore.getState().setActiveWatchlist(group.id);
                close();
              }}
              data-testid={`wl-choose-${group.name}`}
            >
              <span className="wl-check">{group.id === activeId && <Check size={12} aria-hidden />}</span>
              <span className="wl-dropdown__name">{group.name}</span>
              {group.pendingSync && <PendingDot />}
              <span className="wl-count">{group.symbols.length}</span>
            </button>
          ))}
          <div className="wl-dropdown__sep" />
          {creating ? (
            <div className="wl-new">
              <input
                autoFocus
                value={name}
                maxLength={NAME_LIMIT}
                placeholder={say(T.switcher.placeholder, undefined, language)}
                onChange={(e) => {
                  setName(e.target.value);
                  setError(null);
                }}
                onKeyDown={(e) => {
                  e.stopPropagation();
                  if (e.key === 'Enter') void create();
                  if (e.key === 'Escape') close();
                }}
                data-testid="wl-new-name"
              />
              <div className="wl-new__buttons">
                <button type="button" onClick={() => void create()} data-testid="wl-create">
                  {say(T.switcher.create, undefined, language)}
                </button>
                <button type="button" onClick={close}>
                  {say(T.switcher.cancel, undefined, language)}
                </button>
              </div>
              {error && (
                <div className="wl-error" role="alert" data-testid="wl-create-error">
                  {error}
                </div>
              )}
            </div>
          ) : (
            <button type="button" className="wl-dropdown__item" onClick={() => setCreating(true)} data-testid="wl-new-list">
              <Plus size={12} aria-hidden /> {say(T.switcher.newList, undefined, language)}
            </button>
          )}
          <button
            type="button"
            className="wl-dropdown__item"
            onClick={() => {
              close();
              setManaging(true);
            }}
            data-testid="wl-manage"
          >
            <Settings2 size={12} aria-hidden /> {say(T.switcher.manage, undefined, language)}
          </button>
        </div>
      )}
      {managing && <ManageWatchlistsDialog onClose={closeManage} />}
    </div>
  );
}
