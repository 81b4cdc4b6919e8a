// The "New alert" dialog: fields reset to the given values on every opening, a live preview, and
// the create call with the checks a person can act on.
import { useState } from 'react';
import { say, useLanguage } from '../../core';
import { Modal } from '../../ui';
import { describeRule } from '../model/describe';
import { OPERATORS, type AlertOperator } from '../model/types';
import { alertRulesStore } from '../state/stores';
import { ALERT_TEXT as T } from '../texts';

export interface ComposerInitial {
  symbol: string;
  operator: AlertOperator;
  threshold: string;
  message: string;
}

/** The threshold as typed, or null unless it reads as a finite number. */
export function parseThreshold(text: string): number | null {
  if (!text.trim()) return null;
  const value = Number(text.trim());
  return Number.isFinite(value) ? value : null;
}

export function AlertComposer({ initial, onClose }: { initial: ComposerInitial; onClose(): void }) {
  const language = useLanguage();
  const t = (pair: { en: string; es: string }) => say(pair, undefined, language);
  const [symbol, setSymbol] = useState(initial.symbol);
  const [operator, setOperator] = useState<AlertOperator>(initial.operator);
  const [threshold, setThreshold] = useState(initial.threshold);
  const [memo, setMemo] = useState(initial.message);
  const [push, setPush] = useState(true);
  const [email, setEmail] = useState(false);
  const [running, setRunning] = useState(false);
  const [error, setError] = useState<string | null>(null);
  const percent = operator.startsWith('CHANGE');
  const value = parseThreshold(threshold);
  const preview = symbol.trim() && value !== null ? describeRule({ symbol: symbol.trim(), operator, threshold: value, message: memo }, language) : t(T.composer.previewPending);

  const submit = async () => {
    setError(null);
    if (!symbol.trim()) return setError(t(T.errors.symbolRequired));
    if (value === null) return setError(t(T.errors.thresholdNumber));
    setRunning(true);
    try {
      await alertRulesStore.getState().create({
        symbol: symbol.trim().toUpperCase(),
        operator,
        threshold: value,
        message: memo.trim() || undefined,
        deliverPush: push,
        deliverEmail: email,
      });
      onClose();
    } catch (failure) {
      setError(failure instanceof Error && failure.message ? failure.message : String(failure));
      setRunning(false);
    }
  };

  return (
    <Modal onClose={onClose} labelledBy="al-composer-title" className="al-composer">
      <h2 id="al-composer-title">{t(T.composer.title)}</h2>
      <label>
        {t(T.composer.symbol)}
        <input
          value={symbol}
          maxLength={20}
          placeholder={t(T.composer.symbolPlaceholder)}
          onChange={(e) => setSymbol(e.target.value.toUpperCase().slice(0, 20))}
          data-testid="al-composer-symbol"
        />
      </label>
      <label>
        {t(T.composer.operator)}
        <select value={operator} onChange={(e) => setOperator(e.target.value as AlertOperator)} data-testid="al-composer-operator">
          {OPERATORS.map((op) => (
            <option key={op} value={op}>
              {t(T.operator[op])}
            </option>
          ))}
        </select>
      </label>
      <label>
        {t(percent ? T.composer.percent : T.composer.price)}
        <input
          value={threshold}
          inputMode="decimal"
          placeholder={percent ? '5' : '200'}
          onChange={(e) => setThreshold(e.target.value)}
          data-testid="al-composer-threshold"
        />
      </label>
      <label>
        {t(T.composer.memo)}
        <input value={memo} maxLength={200} placeholder={t(T.composer.memoPlaceholder)} onChange={(e) => setMemo(e.target.value.slice(0, 200))} />
      </label>
      <label className="al-check">
        <input type="checkbox" checked={push} onChange={(e) => setPush(e.target.checked)} />
        {t(T.composer.push)}
      </label>
      <label className="al-check">
        <input type="checkbox" checked={email} onChange={(e) => setEmail(e.target.checked)} />
        {t(T.composer.email)}
      </label>
      <div className="al-preview">
        <span className="al-muted">{t(T.composer.preview)}</span>
        <span data-testid="al-composer-preview">{preview}</span>
      </div>
      {error && (
        <p className="al-error" role="alert">
          {error}
        </p>
      )}
      <div className="al-actions">
        <button type="button" onClick={onClose}>
          {t(T.composer.cancel)}
        </button>
        <button type="button" className="al-primary" disabled={running || !symbol.trim() || !threshold.trim()} onClick={() => void submit()}>
          {t(running ? T.composer.creating : T.composer.create)}
        </button>
      </div>
    </Modal>
  );
}
