// The transactions of an expanded holding and the form that records a new one.
import { useState } from 'react';
import { pick, useLanguage } from '../../core';
import { formatGrouped, formatMoney, Spinner } from '../../ui';
import { localToday } from '../model/dates';
import { portfolioStore, usePortfolioStore } from '../state/stores';
import { PF_TEXT as T } from '../texts';

const EMPTY_FORM = { type: 'BUY' as 'BUY' | 'SELL', quantity: '', price: '', date: '', fees: '', notes: '' };

function AddTransactionForm({ holdingId, onDone }: { holdingId: string; onDone(): void }) {
  const language = useLanguage();
  const [form, setForm] = useState({ ...EMPTY_FORM, date: localToday() });
  const [saving, setSaving] = useState(false);
  const [error, setError] = useState<string | null>(null);
  const field = (key: keyof typeof form) => ({ value: form[key], onChange: (e: { target: { value: string } }) => setForm({ ...form, [key]: e.target.value }) });
  const save = async () => {
    setSaving(true);
    setError(null);
    try {
      await portfolioStore.getState().addTransaction(holdingId, {
        type: form.type,
        quantity: Number(form.quantity),
        price: Number(form.price),
        date: form.date,
        ...(form.fees.trim() ? { fees: Number(form.fees) } : {}),
        ...(form.notes.trim() ? { notes: form.notes.trim() } : {}),
      });
      setForm({ ...EMPTY_FORM, date: localToday() });
      onDone();
    } catch (failure) {
      setError(failure instanceof Error && failure.message ? failure.message : pick(T.dialog.updateFailed, language));
    } finally {
      setSaving(false);
    }
  };
  return (
    <div className="pf-tx-form">
      <div role="group" className="pf-frames">
        {(['BUY', 'SELL'] as const).map((type) => (
          <button key={type} type="button" className={`pf-frame${form.type === type ? ' pf-frame--on' : ''}`} aria-pressed={form.type === type} onClick={() => setForm({ ...form, type })}>
            {pick(type === 'BUY' ? T.transactions.buy : T.transactions.sell, language)}
          </button>
        ))}
      </div>
      <input aria-label={pick(T.transactions.qty, language)} placeholder={pick(T.transactions.qty, language)} inputMode="decimal" {...field('quantity')} />
      <input aria-label={pick(T.transactions.price, language)} placeholder={pick(T.transactions.price, language)} inputMode="decimal" {...field('price')} />
      <input aria-label={pick(T.transactions.date, language)} type="date" {...field('date')} />
      <input aria-label={pick(T.transactions.fees, language)} placeholder={pick(T.transactions.fees, language)} inputMode="decimal" {...field('fees')} />
      <input aria-label={pick(T.transactions.notes, language)} placeholder={pick(T.transactions.notes, language)} {...field('notes')} />
      <button type="button" className="btn btn--primary btn--small" disabled={saving || !form.quantity.trim() || !form.price.trim()} onClick={() => void save()}>
        {pick(saving ? T.dialog.saving : T.dialog.save, language)}
      </button>
      <button type="button" className="btn btn--ghost btn--small" onClick={onDone}>
        {pick(T.dialog.cancel, language)}
      </button>
      {error && (
        <p className="pf-error" role="alert">
          {error}
        </p>
      )}
    </div>
  );
}

export function Transactions({ holdingId }: { holdingId: string }) {
  const language = useLanguage();
  const list = usePortfolioStore((s) => s.transactions[holdingId]);
  const [adding, setAdding] = useState(false);
  return (
    <div className="pf-transactions" data-testid="pf-transactions" onClick={(event) => event.stopPropagation()}>
      {!list ? (
        <Spinner size={14} />
      ) : list.length === 0 ? (
        <p className="pf-muted">{pick(T.transactions.none, language)}</p>
      ) : (
        <table className="pf-table pf-table--inner">
          <thead>
            <tr>
              {(['date', 'type', 'qty', 'price', 'fees', 'total'] as const).map((key) => (
                <th key={key}>{pick(T.transactions[key], language)}</th>
              ))}
            </tr>
          </thead>
          <tbody>
            {list.map((t) => (
              <tr key={t.id} data-testid="pf-transaction">
                <td>{t.date.slice(0, 10)}</td>
                <td className={t.type === 'BUY' ? 'pf-tone--up' : 'pf-tone--down'}>{pick(t.type === 'BUY' ? T.transactions.buy : T.transactions.sell, language)}</td>
                <td>{formatGrouped(t.quantity)}</td>
                <td>{formatMoney(t.price)}</td>
                <td>{formatMoney(t.fees)}</td>
                <td>{formatMoney(t.quantity * t.price + t.fees)}</td>
              </tr>
            ))}
          </tbody>
        </table>
      )}
      {adding ? (
        <AddTransactionForm holdingId={holdingId} onDone={() => setAdding(false)} />
      ) : (
        <button type="button" className="btn btn--secondary btn--small" onClick={() => setAdding(true)}>
          {pick(T.transactions.add, language)}
        </button>
      )}
    </div>
  );
}
