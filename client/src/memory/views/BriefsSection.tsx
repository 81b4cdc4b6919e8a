// The Briefs view: which briefs the backend writes, at what time and in which zone the morning one
// comes, and a morning brief made now.
import { useEffect, useRef, useState } from 'react';
import { say, useLanguage, type TextPair } from '../../core';
import { Spinner } from '../../ui';
import { briefingApi } from '../api';
import { failureText } from '../model/facts';
import { BRIEF_KINDS, briefErrorText, DEFAULT_TIME, kindFlags, readConfig, systemZone, type BriefConfig, type BriefKind, type KindFlags } from '../model/brief';
import { BRIEFS_TEXT as T } from '../texts';
import './memory.css';

const SAVED_MS = 1500;

function zoneList(current: string | null): string[] {
  let zones: string[] = [];
  try {
    zones = (Intl as { supportedValuesOf?: (key: string) => string[] }).supportedValuesOf?.('timeZone') ?? [];
  } catch {
    zones = [];
  }
  return current && !zones.includes(current) ? [current, ...zones] : zones;
}

export function BriefsSection() {
  const language = useLanguage();
  const t = (pair: TextPair, values?: Record<string, string | number>) => say(pair, values, language);
  const [config, setConfig] = useState<BriefConfig | null>(null);
  const [flags, setFlags] = useState<KindFlags | null>(null);
  const [busy, setBusy] = useState(true);
  const [status, setStatus] = useState<{ text: string; error: boolean } | null>(null);
  const savedTimer = useRef<ReturnType<typeof setTimeout> | undefined>(undefined);

  useEffect(() => {
    let live = true;
    briefingApi
      .config()
      .then((answer) => {
        if (!live) return;
        const read = readConfig(answer);
        setConfig(read);
        setFlags(kindFlags(read));
      })
      .catch((error) => live && setStatus({ text: failureText(error, t(T.saveFailed)), error: true }))
      .finally(() => live && setBusy(false));
    return () => {
      live = false;
      clearTimeout(savedTimer.current);
    };
    // Read once per mount; the language only changes the texts.
    // eslint-disable-next-line react-hooks/exhaustive-deps
  }, []);

  const showSaved = () => {
    setStatus({ text: t(T.saved), error: false });
    clearTimeout(savedTimer.current);
    savedTimer.current = setTimeout(() => setStatus(null), SAVED_MS);
  };

  const save = async (change: Record<string, unknown>, revert: () => void) => {
    setBusy(true);
    setStatus(null);
    try {
      const read = readConfig(await briefingApi.config(change));
      setConfig(read);
      showSaved();
      return true;
    } catch (error) {
      revert();
      setStatus({ text: failureText(error, t(T.saveFailed)), error: true });
      return false;
    } finally {
      setBusy(false);
    }
  };

  const flip = async (kind: BriefKind) => {
    if (!flags) return;
    const previous = flags;
    const next = { ...flags, [kind]: !flags[kind] };
    setFlags(next);
    const saved = await save({ enabled: next }, () => setFlags(previous));
    if (saved && kind === 'morning' && next.morning) await briefingApi.generate().catch(() => undefined);
  };

  const setField = (field: 'time' | 'timezone', value: string) => {
    if (!config || !value) return;
    const previous = config;
    setConfig({ ...config, [field]: value });
    void save({ [field]: value }, () => setConfig(previous));
  };

  const generate = async () => {
    setBusy(true);
    setStatus(null);
    try {
      await briefingApi.generate();
      setStatus({ text: t(T.generated), error: false });
    } catch (error) {
      setStatus({ text: t(briefErrorText(error, navigator.onLine)), error: true });
    } finally {
      setBusy(false);
    }
  };

  const zone = config?.timezone ?? systemZone();
  return (
    <section className="mem" data-testid="briefs-section">
      <header className="mem-head">
        <h3>{t(T.heading)}</h3>
        {busy && <Spinner size={13} />}
        {status && (
          <span className={status.error ? 'mem-error' : 'mem-saved'} role="status" data-testid="briefs-status">
            {status.text}
          </span>
        )}
      </header>
      {!flags ? (
        busy && (
          <p className="mem-muted">
            <Spinner size={14} /> {t(T.loading)}
          </p>
        )
      ) : (
        <>
          <ul className="mem-kinds">
            {BRIEF_KINDS.map((kind) => (
              <li key={kind} className="mem-kind">
                <label>
                  <input type="checkbox" role="switch" checked={flags[kind]} disabled={busy} onChange={() => void flip(kind)} />
                  <span className="mem-kind__text">
                    <strong>{t(T.kinds[kind].label)}</strong>
                    <span className="mem-muted">{t(T.kinds[kind].description)}</span>
                  </span>
                </label>
              </li>
            ))}
          </ul>
          <div className="mem-when">
            <label>
              {t(T.time)}
              <input type="time" value={config?.time ?? DEFAULT_TIME} disabled={busy} onChange={(event) => setField('time', event.target.value)} />
            </label>
            <label>
              {t(T.timezone)}
              <select value={zone ?? ''} disabled={busy} onChange={(event) => setField('timezone', event.target.value)}>
                {zoneList(zone).map((z) => (
                  <option key={z} value={z}>
                    {z}
                  </option>
                ))}
              </select>
            </label>
            <button type="button" className="btn btn--secondary btn--small" disabled={busy} onClick={() => void generate()}>
              {t(T.generateNow)}
            </button>
          </div>
          <fieldset className="mem-delivery">
            <legend>{t(T.delivery)}</legend>
            <label>
              <input type="radio" checked readOnly /> {t(T.push)}
            </label>
            <label className="mem-muted">
              <input type="radio" disabled /> {t(T.email)}
            </label>
          </fieldset>
        </>
      )}
    </section>
  );
}
