import { describe, expect, it } from 'vitest';
import { shouldShowDesk, type DeskFacts } from './deskConditions';

const NOW = Date.parse('2026-03-02T12:00:00Z');
const minutesAgo = (m: number) => new Date(NOW - m * 60_000).toISOString();
const base: DeskFacts = { isGuest: false, isNew: true, now: NOW, templateShown: null, workspaces: null };

describe('the desk screen shows after a sign-in', () => {
  it.each<[string, Partial<DeskFacts>, boolean]>([
    ['a new full account', {}, true],
    ['a guest, even a new one', { isGuest: true }, false],
    ['once the desk was picked', { templateShown: '1' }, false],
    ['with a flag that holds something else', { templateShown: 'yes' }, true],
    ['with a saved workspace of the user’s own', { workspaces: [{ name: 'Research' }] }, false],
    ['with only a "Today" workspace', { workspaces: [{ name: 'Today' }] }, true],
    ['with only starter desks, whatever their case', { workspaces: [{ name: 'Macro Desk' }, { name: 'crypto trader' }] }, true],
    ['with an empty workspace list', { workspaces: [] }, true],
    ['with an unreadable workspace list', { workspaces: { broken: true } }, true],
    ['with workspace entries that are not records', { workspaces: [null, 3, 'x'] }, true],
    ['for an old account without the first-run flag', { isNew: undefined, createdAt: minutesAgo(60) }, false],
    ['for an account created 9 minutes ago without the flag', { isNew: undefined, createdAt: minutesAgo(9) }, true],
    ['for an account created 11 minutes ago, flag false', { isNew: false, createdAt: minutesAgo(11) }, false],
    ['for a creation date that cannot be read', { isNew: undefined, createdAt: 'soon' }, false],
    ['for a creation date far in the future', { isNew: undefined, createdAt: minutesAgo(-120) }, false],
    ['without any first-run signal', { isNew: undefined }, false],
  ])('%s', (_name, facts, expected) => {
    expect(shouldShowDesk({ ...base, ...facts })).toBe(expected);
  });
});
