import { describe, expect, it } from 'vitest';
import { outsideAddresses } from './outsideAddresses';
import { settingsBlocks, type PageFacts } from './pageOrder';
import { platformKey } from './shortcutKeys';
import { endsCleanCheck, showsUpToDate, updateButton, type UpdateFacts } from './updateLine';

const full: PageFacts = { isGuest: false, webBuild: false, touch: false, hasLegalLinks: true, hasSupportAddress: true };

describe('settings page blocks', () => {
  it('keeps the page order for a full desktop account', () => {
    expect(settingsBlocks(full)).toEqual([
      'app-account', 'language', 'links', 'tours', 'push', 'briefs', 'memory', 'price-alerts',
      'layout-templates', 'advanced', 'shortcuts', 'contact', 'sign-out',
    ]);
  });

  it.each<[string, Partial<PageFacts>, string[]]>([
    ['a guest sees neither push nor briefs', { isGuest: true }, ['push', 'briefs']],
    ['the web build has no push', { webBuild: true }, ['push']],
    ['a touch device has no push', { touch: true }, ['push']],
    ['a build without legal or support addresses hides their blocks', { hasLegalLinks: false, hasSupportAddress: false }, ['links', 'contact']],
  ])('%s', (_name, facts, hidden) => {
    const all = settingsBlocks(full);
    expect(settingsBlocks({ ...full, ...facts })).toEqual(all.filter((b) => !hidden.includes(b)));
  });
});

describe('the App card’s update line', () => {
  const facts = (over: Partial<UpdateFacts>): UpdateFacts => ({ status: 'idle', availableVersion: null, error: null, checkedThisRun: true, ...over });

  it.each<[string, Partial<UpdateFacts>, boolean]>([
    ['idle after a clean check', {}, true],
    ['before any check in this run', { checkedThisRun: false }, false],
    ['with an error', { error: 'offline' }, false],
    ['with a newer version', { status: 'available', availableVersion: '2.0.0' }, false],
    ['while checking', { status: 'checking' }, false],
  ])('"Up to date" %s: %s', (_name, over, expected) => {
    expect(showsUpToDate(facts(over))).toBe(expected);
  });

  it.each([
    [{ status: 'idle', availableVersion: null }, { kind: 'check', checking: false, disabled: false }],
    [{ status: 'checking', availableVersion: null }, { kind: 'check', checking: true, disabled: true }],
    [{ status: 'available', availableVersion: '2.0.0' }, { kind: 'update', version: '2.0.0', disabled: false }],
    [{ status: 'downloading', availableVersion: '2.0.0' }, { kind: 'update', version: '2.0.0', disabled: true }],
  ] as const)('button for %j', (state, expected) => {
    expect(updateButton(state)).toEqual(expected);
  });

  it('only a check that ends idle without error or release counts as clean', () => {
    expect(endsCleanCheck({ status: 'checking' }, { status: 'idle', error: null, availableVersion: null })).toBe(true);
    expect(endsCleanCheck({ status: 'checking' }, { status: 'idle', error: 'no network', availableVersion: null })).toBe(false);
    expect(endsCleanCheck({ status: 'checking' }, { status: 'available', error: null, availableVersion: '2.0.0' })).toBe(false);
    expect(endsCleanCheck({ status: 'idle' }, { status: 'idle', error: null, availableVersion: null })).toBe(false);
  });
});

describe('shortcut key caps', () => {
  it.each([
    ['Ctrl', true, '⌘'],
    ['Shift', true, '⇧'],
    ['Del', true, '⌫'],
    ['⌘', false, 'Ctrl'],
    ['⇧', false, 'Shift'],
    ['⌫', false, 'Del'],
    ['K', true, 'K'],
    ['/ws +', false, '/ws +'],
  ] as const)('%s on %s', (key, apple, expected) => {
    expect(platformKey(key, apple)).toBe(expected);
  });
});

describe('terms, privacy and support addresses', () => {
  it.each([
    ['plain web addresses are kept', { TERMS_URL: 'https://vexa.example/terms', PRIVACY_URL: 'http://vexa.example/p', SUPPORT_EMAIL: 'help@vexa.example' },
      { terms: 'https://vexa.example/terms', privacy: 'http://vexa.example/p', supportEmail: 'help@vexa.example', supportMailto: 'mailto:help@vexa.example' }],
    ['empty settings hide every link', { TERMS_URL: '', PRIVACY_URL: ' ', SUPPORT_EMAIL: '' },
      { terms: null, privacy: null, supportEmail: null, supportMailto: null }],
    ['script and mail addresses are no web links; an address with extra parts is no e-mail', { TERMS_URL: 'javascript:alert(1)', PRIVACY_URL: 'mailto:x@y.z', SUPPORT_EMAIL: 'a@b.c?cc=evil@x.y' },
      { terms: null, privacy: null, supportEmail: null, supportMailto: null }],
  ])('%s', (_name, settings, expected) => {
    expect(outsideAddresses(settings)).toEqual(expected);
  });
});
