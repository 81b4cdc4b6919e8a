import { describe, expect, it } from 'vitest';
import { WIDGET_CATALOGUE } from '../dashboard/widgetRegistry';
import { DASHBOARD_TEXT } from '../dashboard/texts';
import { FRAME_TEXT } from '../frame/texts';
import { PANEL_KINDS } from '../layout/panelCatalogue';
import { CHAT_SLASH_COMMANDS, GLOBAL_COMMANDS } from '../palette/commands';
import { PALETTE_TEXT } from '../palette/texts';
import { SHEET_TEXT } from '../shortcuts/cheatSheet';
import { WORKSPACE_ICONS } from '../workspaces/icons';
import { WORKSPACE_TEXT } from '../workspaces/texts';
import type { TextPair } from '../../core';

const tables: Record<string, Record<string, TextPair>> = {
  dashboard: DASHBOARD_TEXT,
  frame: FRAME_TEXT,
  palette: PALETTE_TEXT,
  sheet: SHEET_TEXT,
  workspace: WORKSPACE_TEXT,
  widgets: Object.fromEntries(WIDGET_CATALOGUE.map((w) => [w.id, w.title])),
  icons: Object.fromEntries(WORKSPACE_ICONS.map((i) => [i.name, i.label])),
  commands: Object.fromEntries(GLOBAL_COMMANDS.flatMap((c) => [[`${c.id}.label`, c.label], [`${c.id}.hint`, c.hint]])),
  slash: Object.fromEntries(CHAT_SLASH_COMMANDS.map((c) => [c.trigger, c.hint])),
  panels: Object.fromEntries(
    Object.entries(PANEL_KINDS).flatMap(([k, kind]) => [[`${k}.label`, kind.label], [`${k}.tab`, kind.tabLabel], ...(kind.loading ? [[`${k}.loading`, kind.loading]] : [])]),
  ),
};

const params = (text: string) => (text.match(/\{\w+\}/g) ?? []).sort();

describe('every text has its Spanish twin', () => {
  it.each(Object.entries(tables))('%s', (_, table) => {
    for (const [key, pair] of Object.entries(table)) {
      expect(pair.en.trim(), key).not.toBe('');
      expect(pair.es.trim(), key).not.toBe('');
      expect(params(pair.es), key).toEqual(params(pair.en));
    }
  });
});
