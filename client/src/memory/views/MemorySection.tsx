// The Memory view: what the assistant remembers about the signed-in user, filtered by category and
// symbol, with deletion of one fact, of what a filter shows, or of everything.
import { useEffect, useState } from 'react';
import { createPortal } from 'react-dom';
import { Trash2, X } from 'lucide-react';
import { openAuthModal, useAuthStore } from '../../account';
import { say, useLanguage, type TextPair } from '../../core';
import { Modal, Spinner } from '../../ui';
import { useWindowEvent } from '../../workspace';
import {
  CATEGORIES,
  categoryOf,
  countLabel,
  factUnit,
  failureText,
  filterActive,
  filterFacts,
  normalSymbol,
  typeLabel,
  typeTone,
  type MemoryFact,
} from '../model/facts';
import { useMemoryStore } from '../state/useMemoryStore';
import { MEMORY_TEXT as T } from '../texts';
import './memory.css';

type Dialog = 'matching' | 'all' | null;

export function MemorySection() {
  const language = useLanguage();
  const t = (pair: TextPair, values?: Record<string, string | number>) => say(pair, values, language);
  const signedIn = useAuthStore((s) => s.isAuthenticated && !s.isGuest);
  const { facts, loaded, loading, loadError, category, symbol, setCategory, setSymbol } = useMemoryStore();
  const [dialog, setDialog] = useState<Dialog>(null);
  const [message, setMessage] = useState<string | null>(null);
  const [busy, setBusy] = useState(false);

  useEffect(() => {
    if (signedIn) void useMemoryStore.getState().load();
  }, [signedIn]);

  // "/forget" opens Settings first; the request waits for this view when it is not shown yet.
  useWindowEvent('vexa:memory-forget', (payload) => {
    if (!signedIn) return false;
    setMessage(null);
    if (payload.all) {
      setDialog('all');
      return;
    }
    const wanted = normalSymbol(typeof payload.symbol === 'string' ? payload.symbol : '');
    if (!wanted) return false;
    setCategory('all');
    setSymbol(wanted);
    setDialog('matching');
  });

  if (!signedIn) {
    return (
      <section className="mem" data-testid="memory-section">
        <p className="mem-muted">{t(T.guest)}</p>
        <button type="button" className="btn btn--primary btn--small" onClick={openAuthModal}>
          {t(T.signIn)}
        </button>
      </section>
    );
  }

  const active = filterActive(category, symbol);
  const shown = filterFacts(facts, category, symbol);
  const remove = async (fact: MemoryFact) => {
    setMessage(null);
    try {
      await useMemoryStore.getState().remove(fact.id);
    } catch (error) {
      setMessage(failureText(error, t(T.deleteFailed)));
    }
  };
  const removeMatching = async () => {
    setBusy(true);
    setMessage(null);
    try {
      const { deleted, attempted } = await useMemoryStore.getState().removeMatching();
      setDialog(null);
      if (deleted < attempted) setMessage(t(T.partial, { deleted, attempted }));
    } catch (error) {
      setMessage(failureText(error, t(T.bulkFailed)));
    } finally {
      setBusy(false);
    }
  };
  const forgetAll = async () => {
    setBusy(true);
    setMessage(null);
    try {
      await useMemoryStore.getState().forgetAll();
      setDialog(null);
    } catch (error) {
      setMessage(failureText(error, t(T.clearFailed)));
    } finally {
      setBusy(false);
    }
  };

  return (
    <section className="mem" data-testid="memory-section">
      <header className="mem-head">
        <h3>{t(T.heading)}</h3>
        {loaded && <span className="mem-count" data-testid="memory-count">{countLabel(shown.length, facts.length, active, language)}</span>}
        <span className="mem-grow" />
        {facts.length > 0 && (
          <button type="button" className="btn btn--ghost btn--small" onClick={() => setDialog('all')}>
            {t(T.forgetAll)}
          </button>
        )}
      </header>
      <p className="mem-muted">{t(T.intro)}</p>
      {loadError ? <p className="mem-error" role="alert">{failureText(loadError, t(T.loadFailed))}</p> : null}
      {message && <p className="mem-error" role="status" data-testid="memory-message">{message}</p>}
      {loading && !loaded ? (
        <p className="mem-muted">
          <Spinner size={14} /> {t(T.loading)}
        </p>
      ) : null}
      {facts.length > 0 && (
        <div className="mem-filters">
          <div className="mem-chips" role="group">
            {CATEGORIES.map((c) => (
              <button key={c.id} type="button" className={`mem-chip${c.id === category ? ' is-active' : ''}`} aria-pressed={c.id === category} onClick={() => setCategory(c.id)}>
                {t(c.label)}
              </button>
            ))}
          </div>
          <div className="mem-search">
            <input
              type="text"
              value={symbol}
              placeholder={t(T.symbolPlaceholder)}
              aria-label={t(T.symbolPlaceholder)}
              onChange={(event) => setSymbol(event.target.value)}
            />
            {symbol && (
              <button type="button" className="icon-button" aria-label={t(T.clearSearch)} title={t(T.clearSearch)} onClick={() => setSymbol('')}>
                <X size={12} aria-hidden />
              </button>
            )}
          </div>
          {active && shown.length > 0 && (
            <button type="button" className="btn btn--ghost btn--small mem-matching" onClick={() => setDialog('matching')}>
              {t(T.deleteMatching, { n: shown.length, unit: factUnit(shown.length, language) })}
            </button>
          )}
        </div>
      )}
      {loaded && facts.length === 0 && (
        <div className="mem-empty">
          <p>{t(T.noFacts)}</p>
          <p className="mem-muted">{t(T.noFactsHint)}</p>
        </div>
      )}
      {facts.length > 0 && shown.length === 0 && (
        <div className="mem-empty">
          <p>{t(T.noMatch)}</p>
          <p className="mem-muted">{t(T.noMatchHint)}</p>
        </div>
      )}
      <ul className="mem-list" data-testid="memory-facts">
        {shown.map((fact) => (
          <li key={fact.id} className="mem-fact" data-testid="memory-fact">
            <div className="mem-fact__head">
              <span className={`mem-badge mem-badge--${typeTone(fact.type)}`}>{typeLabel(fact.type)}</span>
              {fact.recordedAt && <span className="mem-muted">{fact.recordedAt.slice(0, 10)}</span>}
              <span className="mem-grow" />
              <button type="button" className="icon-button" title={t(T.forgetThis)} aria-label={t(T.forgetThis)} onClick={() => void remove(fact)}>
                <Trash2 size={13} aria-hidden />
              </button>
            </div>
            <p className="mem-fact__content">{fact.content}</p>
            {fact.symbols.length > 0 && (
              <div className="mem-symbols">
                {fact.symbols.map((s) => (
                  <span key={s} className="mem-symbol">
                    {s}
                  </span>
                ))}
              </div>
            )}
          </li>
        ))}
      </ul>
      {dialog === 'matching' &&
        createPortal(
          <Modal onClose={() => setDialog(null)} labelledBy="memory-matching-title" className="confirm-dialog">
            <h2 id="memory-matching-title">{t(T.deleteMatchingTitle)}</h2>
            <p>
              {t(T.thisWill)}
              <strong>{t(T.permanentlyDelete)}</strong>
              {t(T.matching, { n: shown.length, unit: factUnit(shown.length, language) })}
            </p>
            <ul className="mem-dialog-lines">
              {category !== 'all' && <li>{t(T.categoryLine) + t(categoryOf(category).label)}</li>}
              {normalSymbol(symbol) && <li>{t(T.symbolLine) + normalSymbol(symbol)}</li>}
            </ul>
            <div className="confirm-dialog__actions">
              <button type="button" className="btn btn--ghost" onClick={() => setDialog(null)}>
                {t(T.cancel)}
              </button>
              <button type="button" className="btn btn--danger" disabled={busy || shown.length === 0} onClick={() => void removeMatching()}>
                {t(T.deleteCount, { n: shown.length })}
              </button>
            </div>
          </Modal>,
          document.body,
        )}
      {dialog === 'all' &&
        createPortal(
          <Modal onClose={() => setDialog(null)} labelledBy="memory-all-title" className="confirm-dialog">
            <h2 id="memory-all-title">{t(T.forgetAllTitle)}</h2>
            <p>
              {t(T.thisWill)}
              <strong>{t(T.permanentlyDelete)}</strong>
              {t(T.forgetAllCount, { n: facts.length, unit: factUnit(facts.length, language) })}
              {t(T.forgetAllRest)}
            </p>
            <div className="confirm-dialog__actions">
              <button type="button" className="btn btn--ghost" onClick={() => setDialog(null)}>
                {t(T.cancel)}
              </button>
              <button type="button" className="btn btn--danger" disabled={busy} onClick={() => void forgetAll()}>
                {t(T.forgetAll)}
              </button>
            </div>
          </Modal>,
          document.body,
        )}
    </section>
  );
}
