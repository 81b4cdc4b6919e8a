import { describe, expect, it } from 'vitest';
import { decideDailySwitch, utcDayKey } from './dailySwitch';
import { resolveWorkspaceIcon } from './icons';
import { DASHBOARD_TEMPLATES } from './templates';
import type { Workspace } from './types';
import { defaultWorkspaces, isOverCap, parseStoredWorkspaces, resolveWorkspaceByName, snapshotBytes, validWorkspaces } from './validate';
import { WIDGET_CATALOGUE } from '../dashboard/widgetRegistry';

const ws = (id: string, name: string): Workspace => ({ id, name, createdAt: 1, updatedAt: 1, snapshot: {} });

describe('stored workspaces', () => {
  it('keeps the records with every required field and drops the rest', () => {
    const stored = [
      ws('a', 'Kept'),
      { id: 'b', name: 'No createdAt', updatedAt: 1, snapshot: {} },
      { id: 'c', name: 'Null snapshot', createdAt: 1, updatedAt: 1, snapshot: null },
      { id: 'd', name: 'List snapshot', createdAt: 1, updatedAt: 1, snapshot: [] },
      { id: 5, name: 'Numeric id', createdAt: 1, updatedAt: 1, snapshot: {} },
      'text',
      null,
    ];
    expect(validWorkspaces(stored).map((w) => w.id)).toEqual(['a']);
  });

  it.each([
    [null, [], false],
    ['not json', [], true],
    ['{"id":"a"}', [], true],
    ['[]', [], true],
    [JSON.stringify([ws('a', 'A')]), ['a'], true],
  ])('%s', (text, ids, keyExists) => {
    const parsed = parseStoredWorkspaces(text);
    expect(parsed.workspaces.map((w) => w.id)).toEqual(ids);
    expect(parsed.keyExists).toBe(keyExists);
  });

  it('starts a first run with the macro and crypto desks, none active', () => {
    let n = 0;
    const [macro, crypto] = defaultWorkspaces(1000, () => `ws-${++n}`);
    expect([macro.name, macro.icon, macro.createdAt, macro.snapshot.templateId]).toEqual(['Macro desk', 'Globe', 1000, 'macro']);
    expect([crypto.name, crypto.icon, crypto.updatedAt, crypto.snapshot.templateId]).toEqual(['Crypto trader', 'Bitcoin', 1001, 'crypto']);
    expect(macro.snapshot.watchlistSymbols).toEqual([]);
    expect(macro.snapshot.dashboardLayout?.lg?.map((i) => i.i)).toContain('fomc-countdown');
    expect(crypto.snapshot.dashboardLayout?.sm?.every((i) => i.x === 0 && i.w === 6)).toBe(true);
  });
});

describe('snapshot cap', () => {
  it('measures UTF-8 bytes, not characters', () => {
    expect(snapshotBytes({ templateId: 'é' })).toBe(JSON.stringify({ templateId: 'é' }).length + 1);
  });

  it.each([
    [262_144 - '{"templateId":""}'.length, false],
    [262_144 - '{"templateId":""}'.length + 1, true],
  ])('a snapshot with %d characters of text is over the cap: %s', (length, over) => {
    expect(isOverCap({ templateId: 'x'.repeat(length) })).toBe(over);
  });
});

describe('resolving a workspace by name', () => {
  const list = [ws('1', 'Macro desk'), ws('2', 'Crypto trader'), ws('3', 'Day trading'), ws('4', 'crypto')];
  it.each([
    ['cry', '2'],
    ['  CRYPTO ', '4'],
    ['trad', '2'],
    ['day', '3'],
    ['desk', '1'],
    ['', undefined],
    ['   ', undefined],
    ['bonds', undefined],
  ])('%j finds %s', (typed, id) => {
    expect(resolveWorkspaceByName(list, typed)?.id).toBe(id);
  });
});

describe('daily Today switch', () => {
  const today = ws('t', ' Today ');
  const base = { storedDay: '2026-05-13', disabled: null, today: '2026-05-14', workspaces: [ws('m', 'Macro'), today], activeWorkspaceId: null };
  it.each([
    ['switches on the first start of a day', {}, { kind: 'switch', workspaceId: 't' }],
    ['never ran before', { storedDay: null }, { kind: 'switch', workspaceId: 't' }],
    ['same day', { storedDay: '2026-05-14' }, { kind: 'same-day' }],
    ['opted out', { disabled: '1' }, { kind: 'opted-out' }],
    ['opt-out needs exactly "1"', { disabled: 'true' }, { kind: 'switch', workspaceId: 't' }],
    ['no Today workspace', { workspaces: [ws('m', 'Macro')] }, { kind: 'no-today-workspace' }],
    ['Spanish name', { workspaces: [ws('h', 'HOY')] }, { kind: 'switch', workspaceId: 'h' }],
    ['already active', { activeWorkspaceId: 't' }, { kind: 'same-day' }],
  ])('%s', (_, change, decision) => {
    expect(decideDailySwitch({ ...base, ...change })).toEqual(decision);
  });

  it('keys the day in UTC', () => {
    expect(utcDayKey(new Date('2026-05-14T23:30:00-05:00'))).toBe('2026-05-15');
  });
});

describe('templates and icons', () => {
  it('names only catalogue widgets, and every template icon resolves to itself', () => {
    const ids = new Set(WIDGET_CATALOGUE.map((w) => w.id));
    for (const template of DASHBOARD_TEMPLATES) {
      expect(template.layout.every((b) => ids.has(b.id))).toBe(true);
      expect(resolveWorkspaceIcon(template.icon).name).toBe(template.icon);
    }
  });

  it.each([
    ['Globe', 'Globe'],
    ['🌏', 'Globe'],
    ['🛢️', 'Fuel'],
    ['🇪🇸', 'Flag'],
    ['🚀', 'Layers'],
    [undefined, 'Layers'],
  ])('%s shows %s', (value, name) => {
    expect(resolveWorkspaceIcon(value).name).toBe(name);
  });
});
