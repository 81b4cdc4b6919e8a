import { useEffect, useRef, useState, type FormEvent } from 'react';
import { pick, useLanguage } from '../../core';
import { Modal } from '../../ui';
import { WORKSPACE_ICONS } from './icons';
import { activateWorkspace, captureWorkspaceState } from './operations';
import { WORKSPACE_TEXT as T } from './texts';
import { useWorkspaceStore } from './useWorkspaceStore';

export const NAME_LIMIT = 48;

export function NewWorkspaceDialog({ onClose }: { onClose(): void }) {
  const language = useLanguage();
  const [name, setName] = useState('');
  const [icon, setIcon] = useState('ChartBar');
  const [snapshot, setSnapshot] = useState(true);
  const [activate, setActivate] = useState(true);
  const trimmed = name.trim();
  const nameField = useRef<HTMLInputElement>(null);
  // The dialog focuses itself on open; the name field takes the focus after it.
  useEffect(() => nameField.current?.focus(), []);

  const submit = (event: FormEvent) => {
    event.preventDefault();
    if (!trimmed) return;
    const id = useWorkspaceStore.getState().createWorkspace(trimmed, {
      icon,
      snapshot: snapshot ? captureWorkspaceState() : {},
      activate: false,
    });
    if (id && activate) activateWorkspace(id);
    if (id) onClose();
  };

  return (
    <Modal onClose={onClose} labelledBy="new-workspace-title" className="wsw-dialog">
      <form onSubmit={submit} className="wsw-dialog__form">
        <h2 id="new-workspace-title">{pick(T.newTitle, language)}</h2>
        <div className="field">
          <label htmlFor="new-workspace-name">{pick(T.newName, language)}</label>
          <input
            id="new-workspace-name"
            ref={nameField}
            maxLength={NAME_LIMIT}
            placeholder={pick(T.newNamePlaceholder, language)}
            value={name}
            onChange={(event) => setName(event.target.value)}
          />
        </div>
        <div className="field">
          <span className="wsw-dialog__label">{pick(T.newIcon, language)}</span>
          <div className="wsw-icons" role="radiogroup" aria-label={pick(T.newIcon, language)}>
            {WORKSPACE_ICONS.map(({ name: iconName, label, Icon }) => (
              <button
                key={iconName}
                type="button"
                role="radio"
                aria-checked={icon === iconName}
                aria-label={pick(label, language)}
                title={pick(label, language)}
                className={`wsw-icons__option${icon === iconName ? ' wsw-icons__option--on' : ''}`}
                onClick={() => setIcon(iconName)}
              >
                <Icon size={15} aria-hidden />
              </button>
            ))}
          </div>
        </div>
        <label className="wsw-check">
          <input type="checkbox" checked={snapshot} onChange={(event) => setSnapshot(event.target.checked)} />
          {pick(T.newSnapshot, language)}
        </label>
        <label className="wsw-check">
          <input type="checkbox" checked={activate} onChange={(event) => setActivate(event.target.checked)} />
          {pick(T.newActivate, language)}
        </label>
        <div className="confirm-dialog__actions">
          <button type="button" className="btn btn--ghost" onClick={onClose}>
            {pick(T.cancel, language)}
          </button>
          <button type="submit" className="btn btn--primary" disabled={!trimmed}>
            {pick(T.create, language)}
          </button>
        </div>
      </form>
    </Modal>
  );
}
