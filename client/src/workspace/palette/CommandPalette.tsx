// The command palette: one input that opens assets, panels and widgets, runs slash commands and
// quick actions, with the recent commands on top.
import { useEffect, useMemo, useRef, type KeyboardEvent } from 'react';
import { Command, CornerDownLeft, History } from 'lucide-react';
import { pick, platformFlags, track, useLanguage } from '../../core';
import { runPaletteAction, runQuickAction } from './actions';
import { helpLines, parseQuickAction, quickActionPreview } from './quickActions';
import type { RecentCommand } from './recents';
import { searchPalette, type PaletteResult } from './search';
import { PALETTE_TEXT as T } from './texts';
import { useCommandPaletteStore } from './useCommandPaletteStore';

type Row = { type: 'recent'; recent: RecentCommand } | { type: 'result'; result: PaletteResult };

/** Runs a result: telemetry, the action (a failure is ignored), the recent list, then closes. */
export function executeResult(result: PaletteResult, query: string): void {
  const store = useCommandPaletteStore.getState();
  track('command_palette_executed', { kind: result.kind, id: result.id });
  try {
    runPaletteAction(result.action);
  } catch (error) {
    console.warn('[CommandPalette] action failed', error);
  }
  store.pushRecent({ id: result.id, label: result.label, hint: result.hint, kind: result.kind, query, executedAt: Date.now() });
  store.closePalette();
}

/**
 * Runs a recent command again: its stored query is searched anew and only the result with the same
 * id runs. When that result is gone the palette shows the stored query instead of guessing.
 */
export function executeRecent(recent: RecentCommand): void {
  const match = searchPalette(recent.query).find((result) => result.id === recent.id);
  if (match) executeResult(match, recent.query);
  else useCommandPaletteStore.getState().openPalette(recent.query);
}

export function CommandPalette() {
  const language = useLanguage();
  const open = useCommandPaletteStore((s) => s.open);
  const query = useCommandPaletteStore((s) => s.query);
  const selectedIndex = useCommandPaletteStore((s) => s.selectedIndex);
  const recents = useCommandPaletteStore((s) => s.recents);
  const input = useRef<HTMLInputElement>(null);
  const list = useRef<HTMLDivElement>(null);

  const quick = useMemo(() => parseQuickAction(query), [query]);
  const results = useMemo(() => (quick ? [] : searchPalette(query, language)), [quick, query, language]);
  const rows: Row[] = useMemo(() => {
    const withRecents = query.trim() === '' && recents.length > 0;
    return [
      ...(withRecents ? recents.map((recent) => ({ type: 'recent' as const, recent })) : []),
      ...results.map((result) => ({ type: 'result' as const, result })),
    ];
  }, [query, recents, results]);
  const selected = Math.min(selectedIndex, Math.max(rows.length - 1, 0));

  useEffect(() => {
    if (open) input.current?.focus();
  }, [open]);
  useEffect(() => {
    list.current?.querySelector('[aria-selected="true"]')?.scrollIntoView({ block: 'nearest' });
  }, [selected]);

  if (!open) return null;
  const store = useCommandPaletteStore.getState();

  const runRow = (row: Row | undefined) => {
    if (!row) return;
    if (row.type === 'recent') executeRecent(row.recent);
    else executeResult(row.result, query);
  };

  const runQuick = () => {
    if (!quick) return;
    track('slash_command_executed', { kind: quick.kind });
    try {
      runQuickAction(quick);
    } catch (error) {
      console.warn('[CommandPalette] quick action failed', error);
    }
    if (quick.kind !== 'help') store.closePalette();
  };

  const onKeyDown = (event: KeyboardEvent<HTMLInputElement>) => {
    if (event.key === 'ArrowDown') {
      event.preventDefault();
      store.setSelectedIndex(Math.min(selected + 1, Math.max(rows.length - 1, 0)));
    } else if (event.key === 'ArrowUp') {
      event.preventDefault();
      store.setSelectedIndex(Math.max(selected - 1, 0));
    } else if (event.key === 'Tab') {
      event.preventDefault();
      const row = rows[selected];
      const label = row ? (row.type === 'recent' ? row.recent.label : row.result.label) : '';
      const first = label.split(' ')[0];
      if (first) store.setQuery(first);
    } else if (event.key === 'Enter') {
      event.preventDefault();
      if (quick) runQuick();
      else runRow(rows[selected]);
    }
  };

  const renderRow = (row: Row, index: number) => {
    const label = row.type === 'recent' ? row.recent.label : row.result.label;
    const hint = row.type === 'recent' ? row.recent.hint : row.result.hint;
    return (
      <div
        key={`${row.type}:${row.type === 'recent' ? row.recent.id : row.result.id}`}
        role="option"
        aria-selected={index === selected}
        className={`wsp__row${index === selected ? ' wsp__row--on' : ''}`}
        onMouseMove={() => index !== selected && store.setSelectedIndex(index)}
        onMouseDown={(event) => event.preventDefault()}
        onClick={() => runRow(row)}
      >
        {row.type === 'recent' && <History size={13} aria-hidden className="wsp__row-icon" />}
        <span className="wsp__label">{label}</span>
        <span className="wsp__hint">{hint}</span>
      </div>
    );
  };

  const recentCount = rows.filter((r) => r.type === 'recent').length;

  return (
    <div className="wsp-backdrop" onMouseDown={(event) => event.target === event.currentTarget && store.closePalette()}>
      <div className="wsp" role="dialog" aria-label={pick(T.label, language)} data-testid="command-palette">
        <div className="wsp__head">
          <input
            ref={input}
            className="wsp__input"
            data-onboarding="cmdk-input"
            role="combobox"
            aria-expanded="true"
            aria-controls="wsp-list"
            aria-autocomplete="list"
            placeholder={pick(T.placeholder, language)}
            value={query}
            spellCheck={false}
            autoComplete="off"
            onChange={(event) => store.setQuery(event.target.value)}
            onKeyDown={onKeyDown}
          />
          <kbd className="wsp__chip">
            {platformFlags.modifierSymbol === '⌘' ? <Command size={11} aria-hidden /> : 'Ctrl'}+K
          </kbd>
        </div>
        {quick ? (
          <div className="wsp__quick" data-testid="palette-quick">
            <button type="button" className="wsp__row wsp__row--on" onClick={runQuick}>
              <span className="wsp__label">{quickActionPreview(quick, language)}</span>
              <span className="wsp__hint">
                <CornerDownLeft size={12} aria-hidden /> {pick(T.pressEnter, language)}
              </span>
            </button>
            {quick.kind === 'help' && (
              <dl className="wsp__help">
                {helpLines(language).map(([syntax, meaning]) => (
                  <div key={syntax}>
                    <dt>{syntax}</dt>
                    <dd>{meaning}</dd>
                  </div>
                ))}
              </dl>
            )}
          </div>
        ) : (
          <div className="wsp__list" id="wsp-list" role="listbox" ref={list} data-testid="palette-results">
            {rows.length === 0 && <div className="wsp__empty">{pick(T.noMatches, language)}</div>}
            {recentCount > 0 && <div className="wsp__section">{pick(T.recent, language)}</div>}
            {rows.slice(0, recentCount).map((row, index) => renderRow(row, index))}
            {recentCount > 0 && results.length > 0 && <div className="wsp__section">{pick(T.suggestions, language)}</div>}
            {rows.slice(recentCount).map((row, index) => renderRow(row, index + recentCount))}
          </div>
        )}
        <div className="wsp__foot">
          <span>
            <kbd>Tab</kbd>
            {pick(T.keyAutocomplete, language)}
          </span>
          <span>
            <kbd>↑↓</kbd>
            {pick(T.keyNavigate, language)}
          </span>
          <span>
            <kbd>Enter</kbd>
            {pick(T.keyExecute, language)}
          </span>
          <span>
            <kbd>Esc</kbd>
            {pick(T.keyClose, language)}
          </span>
        </div>
      </div>
    </div>
  );
}
