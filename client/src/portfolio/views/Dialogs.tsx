// The Add Holding, Edit and confirmation dialogs. Failures keep the dialog open with the backend's
// message, so the person can correct the entry and try again.
import { useEffect, useRef, useState } from 'react';
import { X } from 'lucide-react';
import { pick, say, useLanguage } from '../../core';
import { marketData, type AssetDescriptor } from '../../market';
import { Modal, Spinner } from '../../ui';
import { localToday, validDay } from '../model/dates';
import type { Holding } from '../model/types';
import { portfolioStore } from '../state/stores';
import { PF_TEXT as T } from '../texts';

export const SEARCH_DELAY_MS = 300;
export const SEARCH_MIN = 2;
export const SEARCH_LIMIT = 10;

const messageOf = (failure: unknown, fallback: string) => (failure instanceof Error && failure.message ? failure.message : fallback);

/** A number typed by a person, or null when the text is not one. */
const typedNumber = (text: string): number | null => {
  const trimmed = text.trim();
  if (!trimmed) return null;
  const n = Number(trimmed);
  return Number.isFinite(n) ? n : null;
};

/** Results for the query as typed, asked 300 ms after the last keystroke; an older query's answer is dropped. */
function useAssetSearch(query: string, active: boolean) {
  const [answer, setAnswer] = useState<{ query: string; results: AssetDescriptor[] }>({ query: '', results: [] });
  const latest = useRef(0);
  const wanted = active && query.trim().length >= SEARCH_MIN ? query.trim() : '';
  useEffect(() => {
    const ticket = ++latest.current;
    if (!wanted) return;
    const timer = setTimeout(() => {
      marketData
        .searchAssets(wanted, undefined, SEARCH_LIMIT)
        .catch(() => [] as AssetDescriptor[])
        .then((results) => ticket === latest.current && setAnswer({ query: wanted, results }));
    }, SEARCH_DELAY_MS);
    return () => clearTimeout(timer);
  }, [wanted]);
  if (!wanted) return { results: [], searching: false };
  return answer.query === wanted ? { results: answer.results, searching: false } : { results: [], searching: true };
}

export function AddHoldingDialog({ onClose }: { onClose(): void }) {
  const language = useLanguage();
  const [query, setQuery] = useState('');
  const [asset, setAsset] = useState<AssetDescriptor | null>(null);
  const [quantity, setQuantity] = useState('');
  const [price, setPrice] = useState('');
  const [date, setDate] = useState(() => localToday());
  const [error, setError] = useState<string | null>(null);
  const [adding, setAdding] = useState(false);
  const { results, searching } = useAssetSearch(query, asset === null);

  const submit = async () => {
    const amount = typedNumber(quantity);
    if (!asset || amount === null || amount <= 0) return setError(pick(T.dialog.invalid, language));
    const average = typedNumber(price);
    if (price.trim() && (average === null || average < 0)) return setError(pick(T.dialog.invalidPrice, language));
    if (date && (!validDay(date) || date > localToday())) return setError(pick(T.dialog.invalidDate, language));
    setAdding(true);
    setError(null);
    try {
      const store = portfolioStore.getState();
      const id = await store.addHolding({ symbol: asset.symbol, name: asset.name, type: asset.type, quantity: amount, ...(average !== null ? { avgPrice: average } : {}) });
      if (id && date) await store.addTransaction(id, { type: 'BUY', quantity: amount, price: average ?? 0, date });
      onClose();
    } catch (failure) {
      setError(messageOf(failure, pick(T.dialog.addFailed, language)));
    } finally {
      setAdding(false);
    }
  };

  return (
    <Modal onClose={onClose} labelledBy="pf-add-title" className="pf-dialog">
      <h2 id="pf-add-title">{pick(T.dialog.addTitle, language)}</h2>
      <label className="pf-field">
        <span>{pick(T.dialog.asset, language)}</span>
        <input
          value={query}
          autoFocus
          placeholder={pick(T.dialog.search, language)}
          onChange={(e) => {
            // Typing again drops the chosen asset and searches anew.
            setQuery(e.target.value);
            setAsset(null);
          }}
          data-testid="pf-asset-search"
        />
        {asset && (
          <span className="pf-chip" data-testid="pf-chosen-asset">
            <b>{asset.symbol}</b> {asset.name}
            <button
              type="button"
              aria-label={pick(T.dialog.clear, language)}
              onClick={() => {
                setAsset(null);
                setQuery('');
              }}
            >
              <X size={11} aria-hidden />
            </button>
          </span>
        )}
      </label>
      {!asset && (searching || results.length > 0) && (
        <ul className="pf-results" data-testid="pf-search-results">
          {searching && results.length === 0 && (
            <li className="pf-muted">
              <Spinner size={12} /> {pick(T.dialog.searching, language)}
            </li>
          )}
          {results.map((r) => (
            <li key={`${r.type}:${r.symbol}`}>
              <button
                type="button"
                data-testid={`pf-result-${r.symbol}`}
                onClick={() => {
                  setAsset(r);
                  setQuery(r.symbol);
                }}
              >
                <b>{r.symbol}</b> <span>{r.name}</span> <span className="pf-badge">{r.type}</span> {r.exchange && <span className="pf-muted">{r.exchange}</span>}
              </button>
            </li>
          ))}
        </ul>
      )}
      <label className="pf-field">
        <span>{pick(T.dialog.quantity, language)}</span>
        <input value={quantity} inputMode="decimal" placeholder={pick(T.dialog.quantityHint, language)} onChange={(e) => setQuantity(e.target.value)} />
      </label>
      <label className="pf-field">
        <span>{pick(T.dialog.avgPrice, language)}</span>
        <input value={price} inputMode="decimal" placeholder={pick(T.dialog.avgPriceHint, language)} onChange={(e) => setPrice(e.target.value)} />
      </label>
      <label className="pf-field">
        <span>{pick(T.dialog.date, language)}</span>
        <input type="date" value={date} max={localToday()} onChange={(e) => setDate(e.target.value)} />
      </label>
      {error && (
        <p className="pf-error" role="alert">
          {error}
        </p>
      )}
      <div className="pf-dialog__buttons">
        <button type="button" className="btn btn--ghost" onClick={onClose}>
          {pick(T.dialog.cancel, language)}
        </button>
        <button type="button" className="btn btn--primary" disabled={adding || !asset || !quantity.trim()} onClick={() => void submit()}>
          {pick(adding ? T.dialog.adding : T.dialog.addTitle, language)}
        </button>
      </div>
    </Modal>
  );
}

export function EditHoldingDialog({ holding, onClose, onDelete }: { holding: Holding; onClose(): void; onDelete(): void }) {
  const language = useLanguage();
  const [quantity, setQuantity] = useState(String(holding.quantity));
  const [cost, setCost] = useState(holding.avgCost === undefined ? '' : String(holding.avgCost));
  const [notes, setNotes] = useState(holding.notes ?? '');
  const [saving, setSaving] = useState(false);
  const [error, setError] = useState<string | null>(null);

  const save = async () => {
    const amount = typedNumber(quantity);
    const average = typedNumber(cost);
    if (quantity.trim() && (amount === null || amount <= 0)) return setError(pick(T.dialog.invalid, language));
    if (cost.trim() && (average === null || average < 0)) return setError(pick(T.dialog.invalidPrice, language));
    setSaving(true);
    setError(null);
    try {
      // An emptied field is left out, so it keeps its stored value.
      await portfolioStore.getState().updateHolding(holding.id, {
        ...(amount !== null ? { quantity: amount } : {}),
        ...(average !== null ? { avgCost: average } : {}),
        ...(notes.trim() ? { notes: notes.trim() } : {}),
      });
      onClose();
    } catch (failure) {
      setError(messageOf(failure, pick(T.dialog.updateFailed, language)));
    } finally {
      setSaving(false);
    }
  };

  return (
    <Modal onClose={onClose} labelledBy="pf-edit-title" className="pf-dialog">
      <h2 id="pf-edit-title">{say(T.dialog.editTitle, { symbol: holding.symbol }, language)}</h2>
      <label className="pf-field">
        <span>{pick(T.dialog.quantity, language)}</span>
        <input value={quantity} inputMode="decimal" onChange={(e) => setQuantity(e.target.value)} />
      </label>
      <label className="pf-field">
        <span>{pick(T.dialog.avgCost, language)}</span>
        <input value={cost} inputMode="decimal" onChange={(e) => setCost(e.target.value)} />
      </label>
      <label className="pf-field">
        <span>{pick(T.dialog.notes, language)}</span>
        <textarea value={notes} rows={3} onChange={(e) => setNotes(e.target.value)} />
      </label>
      {error && (
        <p className="pf-error" role="alert">
          {error}
        </p>
      )}
      <div className="pf-dialog__buttons">
        <button type="button" className="btn btn--danger" onClick={onDelete}>
          {pick(T.dialog.delete, language)}
        </button>
        <button type="button" className="btn btn--ghost" onClick={onClose}>
          {pick(T.dialog.cancel, language)}
        </button>
        <button type="button" className="btn btn--primary" disabled={saving} onClick={() => void save()}>
          {pick(saving ? T.dialog.saving : T.dialog.save, language)}
        </button>
      </div>
    </Modal>
  );
}

export function ConfirmDialog({ message, confirmLabel, onConfirm, onClose }: { message: string; confirmLabel: string; onConfirm(): void; onClose(): void }) {
  const language = useLanguage();
  return (
    <Modal onClose={onClose} className="pf-dialog">
      <p data-testid="pf-confirm-text">{message}</p>
      <div className="pf-dialog__buttons">
        <button type="button" className="btn btn--ghost" onClick={onClose}>
          {pick(T.dialog.cancel, language)}
        </button>
        <button
          type="button"
          className="btn btn--danger"
          onClick={() => {
            onClose();
            onConfirm();
          }}
        >
          {confirmLabel}
        </button>
      </div>
    </Modal>
  );
}
