import { useEffect, useRef, useState, type ChangeEvent } from 'react';
import { apiClient } from '../../core/api/client';
import { pick, say, useLanguage, type TextPair } from '../../core/i18n';
import { Modal } from '../../ui';
import { useAuthStore } from '../../account';
import { applyBackup, sectionContent, type SectionSwitches } from './applyBackup';
import { BACKUP_TEXT as T } from './backupTexts';
import { downloadBackup, exportBackup, exportedItemCount } from './exportBackup';
import { memoryFactsApi } from './memoryFacts';
import { parseBackup } from './parseBackup';
import { currentAccessors } from './sections';
import type { ApplyMode, ApplyResult, Backup, SectionEntry, SectionName } from './types';

const REPORT_MS = 6000;
const memory = () => memoryFactsApi(apiClient);

const COUNTED: SectionName[] = ['workspaces', 'dashboardPins', 'watchlistSymbols', 'openTabs', 'memoryFacts'];
const SECTION_ORDER: SectionName[] = [
  'workspaces',
  'dashboardPins',
  'dashboardLayout',
  'newsFilters',
  'watchlistSymbols',
  'sidebarWidths',
  'openTabs',
  'memoryFacts',
];

function sectionLabel(section: SectionName, count: number | null, withCount: boolean, language: 'en' | 'es'): string {
  const text = (T as Record<string, TextPair>)[section];
  if (!text) return section;
  return COUNTED.includes(section) && withCount ? `${count}${pick(text, language)}` : pick(text, language).trim();
}

function entryLine(entry: SectionEntry, language: 'en' | 'es'): string {
  const label = sectionLabel(entry.section, entry.count, false, language).replace(/ \(.*\)$/, '');
  if (entry.status === 'applied') return `${label}: +${entry.count}${reasonsText(entry, language)}`;
  let line = `${label}: ${pick(T.skipped, language)}`;
  if (entry.reason === 'no_backend_hook') line += pick(T.noBackendHook, language);
  if (entry.reason === 'memory_failed') line += pick(T.serverError, language);
  return line + reasonsText(entry, language);
}

function reasonsText(entry: SectionEntry, language: 'en' | 'es'): string {
  const reasons = entry.memoryReasons ?? {};
  const parts = [
    reasons.duplicate ? `${reasons.duplicate}${pick(T.dup, language)}` : null,
    reasons.over_limit ? `${reasons.over_limit}${pick(T.overLimit, language)}` : null,
    reasons.malformed ? `${reasons.malformed}${pick(T.malformed, language)}` : null,
  ].filter(Boolean);
  return parts.length ? ` (${parts.join(', ')})` : '';
}

function ImportDialog({ backup, onClose }: { backup: Backup; onClose: () => void }) {
  const language = useLanguage();
  const [mode, setMode] = useState<ApplyMode>('merge');
  const present = SECTION_ORDER.filter((s) => sectionContent(backup, s) !== null);
  const [switches, setSwitches] = useState<SectionSwitches>(() => Object.fromEntries(present.map((s) => [s, s !== 'memoryFacts'])));
  const [confirmFacts, setConfirmFacts] = useState(false);
  const [result, setResult] = useState<ApplyResult | null>(null);
  const [busy, setBusy] = useState(false);
  const apply = async () => {
    setBusy(true);
    try {
      setResult(await applyBackup(backup, { mode, sections: switches, allowMemoryFacts: confirmFacts }, { accessors: currentAccessors(), memory: memory() }));
    } finally {
      setBusy(false);
    }
  };

  if (result) {
    const total = result.totalApplied;
    return (
      <Modal onClose={onClose} labelledBy="import-result-title" className="backup-dialog">
        <h2 id="import-result-title">
          {result.rollback ? pick(T.rolledBack, language) : say(total === 1 ? T.imported : T.importedMany, { n: total }, language)}
        </h2>
        {result.rollback && (
          <div className="auth-error" role="alert">
            <p>{pick(T.noChanges, language)}</p>
            <p>{pick(result.rollback.reason === 'quota_exceeded' ? T.quota : T.setterFailed, language)}</p>
            <p>
              {sectionLabel(result.rollback.section, null, false, language)}: {result.rollback.message}
            </p>
          </div>
        )}
        <ul className="backup-dialog__entries">
          {result.entries.map((entry) => (
            <li key={entry.section}>{entryLine(entry, language)}</li>
          ))}
        </ul>
        {!result.rollback && <p className="backup-note">{pick(T.reloadNote, language)}</p>}
        <div className="confirm-dialog__actions">
          <button type="button" className="btn btn--primary" onClick={onClose}>
            {pick(T.done, language)}
          </button>
        </div>
      </Modal>
    );
  }

  const exported = new Date(backup.exportedAt);
  return (
    <Modal onClose={onClose} labelledBy="import-title" className="backup-dialog">
      <h2 id="import-title">{pick(T.dialogTitle, language)}</h2>
      <p>
        {pick(T.created, language)}: {Number.isNaN(exported.getTime()) ? backup.exportedAt : exported.toLocaleString()}
        {backup.appVersion && ` · ${pick(T.fromVersion, language)} v${backup.appVersion}`}
      </p>
      {backup.sections.memoryFacts && (
        <div className="backup-warning">
          <strong>{pick(T.factsWarning, language)}</strong> {pick(T.factsWarningBody, language)}
        </div>
      )}
      <fieldset className="backup-dialog__group">
        <legend>{pick(T.applyMode, language)}</legend>
        {(['merge', 'replace'] as const).map((m) => (
          <label key={m} className="choice">
            <input type="radio" name="apply-mode" checked={mode === m} onChange={() => setMode(m)} />
            <span>{pick(T[m], language)}</span>
            <small>{pick(m === 'merge' ? T.mergeHelp : T.replaceHelp, language)}</small>
          </label>
        ))}
      </fieldset>
      <fieldset className="backup-dialog__group">
        <legend>{pick(T.sections, language)}</legend>
        {present.map((section) => (
          <label key={section} className="choice">
            <input
              type="checkbox"
              checked={Boolean(switches[section])}
              onChange={(e) => setSwitches((s) => ({ ...s, [section]: e.target.checked }))}
            />
            <span>{sectionLabel(section, sectionContent(backup, section), true, language)}</span>
            {section === 'memoryFacts' && <small>{pick(T.requiresConfirm, language)}</small>}
          </label>
        ))}
        {backup.sections.memoryFacts && (
          <label className="choice choice--confirm">
            <input type="checkbox" checked={confirmFacts} onChange={(e) => setConfirmFacts(e.target.checked)} />
            <span>{pick(T.confirmFacts, language)}</span>
          </label>
        )}
      </fieldset>
      {mode === 'replace' && (
        <p className="backup-warning">
          {pick(T.replaceWarnA, language)}
          <strong>{pick(T.replaceWarnWord, language)}</strong>
          {pick(T.replaceWarnB, language)}
        </p>
      )}
      <div className="confirm-dialog__actions">
        <button type="button" className="btn btn--ghost" onClick={onClose}>
          {pick(T.cancel, language)}
        </button>
        <button type="button" className="btn btn--primary" disabled={busy} onClick={() => void apply()}>
          {pick(T.apply, language)}
        </button>
      </div>
    </Modal>
  );
}

/** The settings panel's "Backup & Restore" section. */
export function BackupRestoreSection() {
  const language = useLanguage();
  const isGuest = useAuthStore((s) => s.isGuest);
  const [includeFacts, setIncludeFacts] = useState(false);
  const [exporting, setExporting] = useState(false);
  const [report, setReport] = useState<string | null>(null);
  const [importError, setImportError] = useState<string | null>(null);
  const [pending, setPending] = useState<{ backup: Backup; key: number } | null>(null);
  const fileInput = useRef<HTMLInputElement>(null);

  useEffect(() => {
    if (!report) return;
    const timer = setTimeout(() => setReport(null), REPORT_MS);
    return () => clearTimeout(timer);
  }, [report]);

  if (isGuest) return <p className="backup-section backup-section--guest">{pick(T.guest, language)}</p>;

  const doExport = async () => {
    setExporting(true);
    try {
      const backup = await exportBackup(includeFacts, { accessors: currentAccessors(), memory: memory() });
      downloadBackup(backup);
      const count = exportedItemCount(backup);
      let text = say(count === 1 ? T.exported : T.exportedMany, { n: count }, language);
      if (backup.sections.memoryFacts) text += say(T.inclFacts, { n: backup.sections.memoryFacts.length }, language);
      setReport(text);
    } catch (error) {
      setReport(say(T.exportFailed, { message: error instanceof Error ? error.message : String(error) }, language));
    } finally {
      setExporting(false);
    }
  };

  const onFile = async (event: ChangeEvent<HTMLInputElement>) => {
    const file = event.target.files?.[0];
    event.target.value = '';
    if (!file) return;
    setImportError(null);
    let text: string;
    try {
      text = await file.text();
    } catch (error) {
      setImportError(error instanceof Error && error.message ? error.message : pick(T.unreadable, language));
      return;
    }
    const parsed = parseBackup(text);
    if (!parsed.ok) {
      const reasonText = (T as Record<string, TextPair>)[parsed.reason] ?? T.corrupted;
      setImportError(pick(reasonText, language));
      return;
    }
    setPending({ backup: parsed.backup, key: Date.now() });
  };

  return (
    <section className="backup-section" aria-labelledby="backup-title">
      <h3 id="backup-title">{pick(T.title, language)}</h3>
      <p>{pick(T.intro, language)}</p>
      <div className="backup-section__block">
        <h4>{pick(T.exportTitle, language)}</h4>
        <p>{pick(T.exportHelp, language)}</p>
        <p className="backup-warning">
          <strong>{pick(T.privateLead, language)}</strong>
          {pick(T.privateRest, language)}
        </p>
        <label className="choice">
          <input type="checkbox" checked={includeFacts} onChange={(e) => setIncludeFacts(e.target.checked)} />
          <span>{pick(T.includeFacts, language)}</span> <small>{pick(T.sensitive, language)}</small>
        </label>
        <button type="button" className="btn btn--secondary" disabled={exporting} onClick={() => void doExport()}>
          {pick(exporting ? T.exporting : T.exportButton, language)}
        </button>
        {report && <p className="backup-report" role="status">{report}</p>}
      </div>
      <div className="backup-section__block">
        <h4>{pick(T.importTitle, language)}</h4>
        <p>{pick(T.importHelp, language)}</p>
        <input ref={fileInput} type="file" accept=".json,application/json" hidden onChange={(e) => void onFile(e)} />
        <button type="button" className="btn btn--secondary" onClick={() => fileInput.current?.click()}>
          {pick(T.chooseFile, language)}
        </button>
        {importError && <p className="field__error" role="alert">{importError}</p>}
      </div>
      {pending && <ImportDialog key={pending.key} backup={pending.backup} onClose={() => setPending(null)} />}
    </section>
  );
}
