// The notes of one symbol: a composer, the list with pin, edit and delete, and the hand-over of a
// text from the palette's note command.
import { useEffect, useState } from 'react';
import { pick, say, useLanguage } from '../../core';
import { formatGrouped, Markdown, Modal } from '../../ui';
import { showToast, useWindowEvent } from '../../workspace';
import { NOTE_LIMIT, type AssetNote } from './notesReducer';
import { NOTES_TEXT as N } from './texts';
import { useAssetNotesStore } from './useAssetNotesStore';

const errorText = (error: unknown) => (error instanceof Error && error.message ? error.message : String(error));

function Counter({ length }: { length: number }) {
  const language = useLanguage();
  return <span className="ast-small ast-muted" data-testid="note-counter">{say(N.left, { count: formatGrouped(NOTE_LIMIT - length, { language }) }, language)}</span>;
}

function NoteItem({ note }: { note: AssetNote }) {
  const language = useLanguage();
  const [editing, setEditing] = useState(false);
  const [draft, setDraft] = useState(note.content);
  const [error, setError] = useState<string | null>(null);
  const [saving, setSaving] = useState(false);
  const [confirming, setConfirming] = useState(false);
  const store = useAssetNotesStore.getState;

  const save = async () => {
    setSaving(true);
    setError(null);
    try {
      await store().updateNote(note.id, { content: draft.trim() });
      setEditing(false);
    } catch (failure) {
      // The edit stays open with what was typed, so nothing is lost.
      setError(say(N.saveFailed, { error: errorText(failure) }, language));
    } finally {
      setSaving(false);
    }
  };

  return (
    <article className={`ast-note${note.pinned ? ' ast-note--pinned' : ''}`} data-testid="asset-note" data-note-id={note.id}>
      {editing ? (
        <>
          <textarea className="ast-textarea" maxLength={NOTE_LIMIT} rows={4} value={draft} onChange={(e) => setDraft(e.target.value)} data-testid="note-edit" />
          <Counter length={draft.length} />
          {error && (
            <div className="ast-down ast-small" role="alert" data-testid="note-edit-error">
              {error}
            </div>
          )}
          <div className="ast-note__actions">
            <button type="button" className="ast-btn" onClick={() => { setEditing(false); setError(null); setDraft(note.content); }}>
              {pick(N.cancel, language)}
            </button>
            <button type="button" className="ast-btn ast-btn--primary" disabled={!draft.trim() || saving} onClick={() => void save()}>
              {pick(saving ? N.saving : N.save, language)}
            </button>
          </div>
        </>
      ) : (
        <>
          <Markdown text={note.content} className="ast-note__body" />
          <div className="ast-note__meta">
            <span className="ast-small ast-muted">{note.updatedAt ? new Date(note.updatedAt).toLocaleString() : ''}</span>
            {note.pinned && <span className="ast-tag" data-testid="note-pinned-badge">{pick(N.pinned, language)}</span>}
            <button
              type="button"
              className="ast-link"
              onClick={() => void store().togglePin(note.id).catch((failure) => showToast('error', say(N.pinFailed, { error: errorText(failure) }, language)))}
            >
              {pick(note.pinned ? N.unpin : N.pin, language)}
            </button>
            <button type="button" className="ast-link" onClick={() => { setDraft(note.content); setEditing(true); }}>
              {pick(N.edit, language)}
            </button>
            <button type="button" className="ast-link ast-down" onClick={() => setConfirming(true)}>
              {pick(N.delete, language)}
            </button>
          </div>
        </>
      )}
      {confirming && (
        <Modal onClose={() => setConfirming(false)} className="ast-confirm">
          <p>{pick(N.confirmDelete, language)}</p>
          <div className="ast-note__actions">
            <button type="button" className="ast-btn" onClick={() => setConfirming(false)}>
              {pick(N.cancel, language)}
            </button>
            <button
              type="button"
              className="ast-btn ast-btn--danger"
              onClick={() => {
                setConfirming(false);
                void store().deleteNote(note.id).catch((failure) => showToast('error', say(N.deleteFailed, { error: errorText(failure) }, language)));
              }}
            >
              {pick(N.delete, language)}
            </button>
          </div>
        </Modal>
      )}
    </article>
  );
}

export function NotesSection({ symbol: rawSymbol, compact = false }: { symbol: string; compact?: boolean }) {
  const language = useLanguage();
  const symbol = rawSymbol.toUpperCase();
  const notes = useAssetNotesStore((s) => s.bySymbol[symbol]);
  const loading = useAssetNotesStore((s) => Boolean(s.loadingSymbol[symbol]));
  const error = useAssetNotesStore((s) => s.errorBySymbol[symbol] ?? null);
  const more = useAssetNotesStore((s) => s.moreBySymbol[symbol] ?? null);
  const [draft, setDraft] = useState('');
  const [pinned, setPinned] = useState(false);
  const [saving, setSaving] = useState(false);

  useEffect(() => {
    const state = useAssetNotesStore.getState();
    if (!state.bySymbol[symbol] && !state.loadingSymbol[symbol]) void state.loadForSymbol(symbol);
  }, [symbol]);

  // The palette's note command hands its text over once; typing afterwards is never overwritten.
  useWindowEvent('vexa:open-asset-notes', (payload) => {
    if (!payload.delivered) return false;
    if (payload.symbol && payload.symbol.toUpperCase() !== symbol) return false;
    if (typeof payload.content === 'string') setDraft(payload.content.slice(0, NOTE_LIMIT));
  });

  const save = async () => {
    const content = draft.trim();
    if (!content || saving) return;
    setSaving(true);
    try {
      await useAssetNotesStore.getState().createNote({ symbol, content, pinned });
      setDraft('');
      setPinned(false);
    } catch (failure) {
      showToast('error', say(N.saveFailed, { error: errorText(failure) }, language));
    } finally {
      setSaving(false);
    }
  };

  return (
    <section className="ast-section" data-testid="asset-notes">
      <header className="ast-section__head">
        <h3>
          {pick(N.title, language)} {notes ? <span className="ast-muted">{notes.length}</span> : null}
        </h3>
      </header>
      <textarea
        className="ast-textarea"
        rows={compact ? 3 : 4}
        maxLength={NOTE_LIMIT}
        placeholder={pick(N.placeholder, language)}
        value={draft}
        onChange={(e) => setDraft(e.target.value)}
        data-testid="note-composer"
      />
      <div className="ast-note__actions">
        <Counter length={draft.length} />
        <button type="button" className={`ast-btn${pinned ? ' ast-btn--on' : ''}`} title={pick(N.togglePin, language)} aria-pressed={pinned} onClick={() => setPinned((p) => !p)}>
          {pick(pinned ? N.pinned : N.pin, language)}
        </button>
        <button type="button" className="ast-btn ast-btn--primary" disabled={!draft.trim() || saving} onClick={() => void save()}>
          {pick(saving ? N.saving : N.save, language)}
        </button>
      </div>
      <div className="ast-small ast-muted">{pick(N.help, language)}</div>
      {!notes && loading && <p className="ast-muted">{pick(N.loading, language)}</p>}
      {!notes && error && <p className="ast-down">{pick(N.loadFailed, language)}</p>}
      {notes && notes.length === 0 && (
        <div className="ast-muted">
          <p>{pick(N.empty, language)}</p>
          <p className="ast-small">{pick(N.emptyHint, language)}</p>
        </div>
      )}
      {notes?.map((note) => <NoteItem key={note.id} note={note} />)}
      {more && (
        <button type="button" className="ast-link" onClick={() => void useAssetNotesStore.getState().loadForSymbol(symbol, more)}>
          {pick(N.loadMore, language)}
        </button>
      )}
    </section>
  );
}
