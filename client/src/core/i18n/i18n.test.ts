import { afterEach, describe, expect, it, vi } from 'vitest';
import { AUTH_TEXT } from '../../account/texts';
import { BOT_PORTFOLIO_TEXT, PORTFOLIO_TEXT } from '../../portfolio/texts';
import { ONBOARDING_TEXT } from '../../onboarding/texts';
import { isSpanishTag, resolveLanguage, type TextPair } from './language';
import { fill, say, sayCount, type TextTree } from './say';

function pairsOf(tree: TextTree, prefix = ''): [string, TextPair][] {
  return Object.entries(tree).flatMap(([name, node]) =>
    typeof (node as TextPair).en === 'string' ? [[`${prefix}${name}`, node as TextPair]] : pairsOf(node as TextTree, `${prefix}${name}.`),
  );
}

describe('text pairs that once formed the keyed table', () => {
  const tables = { auth: AUTH_TEXT, onboarding: ONBOARDING_TEXT, portfolio: PORTFOLIO_TEXT, botPortfolio: BOT_PORTFOLIO_TEXT };

  it('keep all 111 texts, each twin non-empty with the same parameters', () => {
    const params = (s: string) => (s.match(/\{\w+\}/g) ?? []).sort();
    const pairs = Object.entries(tables).flatMap(([name, tree]) => pairsOf(tree, `${name}.`));
    expect(pairs).toHaveLength(111);
    for (const [key, pair] of pairs) {
      expect(pair.en.trim(), key).not.toBe('');
      expect(pair.es.trim(), key).not.toBe('');
      expect(params(pair.es), key).toEqual(params(pair.en));
    }
  });
});

describe('say', () => {
  it.each([
    [AUTH_TEXT.login.title, 'en', undefined, 'Sign in to Vexa Terminal'],
    [AUTH_TEXT.login.title, 'es', undefined, 'Inicia sesión en Vexa Terminal'],
    [AUTH_TEXT.forgot.sent, 'es', undefined, 'Revisa tu email para el enlace de restablecimiento.'],
    [BOT_PORTFOLIO_TEXT.tab.statusTooltip, 'es', { status: 'ACTIVE' }, 'Estado: ACTIVE'],
    [BOT_PORTFOLIO_TEXT.tab.statusTooltip, 'en', { other: 'x' }, 'Status: {status}'],
  ] as const)('%j in %s', (pair, language, values, expected) => {
    expect(say(pair, values, language)).toBe(expected);
  });

  it('replaces every occurrence of a value and leaves unknown names alone', () => {
    expect(fill('{x}-{x} {y}', { x: 3 })).toBe('3-3 {y}');
  });

  it('takes the "one" form only for a count of exactly 1', () => {
    const forms = BOT_PORTFOLIO_TEXT.trades.count;
    expect(sayCount(1, forms, undefined, 'en')).toBe('trade');
    expect(sayCount(0, forms, undefined, 'en')).toBe('trades');
    expect(sayCount(2, forms, undefined, 'es')).toBe('operaciones');
  });
});

describe('effective language', () => {
  afterEach(() => vi.unstubAllGlobals());

  it.each([
    [null, 'ES-mx', 'es'],
    [null, 'en-ES', 'en'],
    [null, undefined, 'en'],
    ['fr', 'es-ES', 'es'],
    ['es', 'en-US', 'es'],
    ['en', 'es-ES', 'en'],
  ] as const)('override %s with system %s gives %s', (override, system, expected) => {
    expect(resolveLanguage(override, system)).toBe(expected);
  });

  it('counts a text as Spanish by its first two letters only', () => {
    expect(isSpanishTag('es')).toBe(true);
    expect(isSpanishTag('Es-419')).toBe(true);
    expect(isSpanishTag('eus')).toBe(false);
    expect(isSpanishTag(undefined)).toBe(false);
  });

  it('redraws subscribers when the override changes', async () => {
    const storage = new Map<string, string>();
    vi.stubGlobal('window', {
      localStorage: {
        getItem: (k: string) => storage.get(k) ?? null,
        setItem: (k: string, v: string) => void storage.set(k, v),
        removeItem: (k: string) => void storage.delete(k),
      },
    });
    vi.stubGlobal('navigator', { language: 'en-US' });
    vi.resetModules();
    const language = await import('./language');
    const seen: string[] = [];
    language.subscribeLanguage(() => seen.push(language.effectiveLanguage()));
    expect(language.effectiveLanguage()).toBe('en');
    language.setLocaleOverride('es');
    expect(storage.get('vexa:locale-override')).toBe('es');
    expect(language.backendLocale()).toBe('es');
    language.setLocaleOverride('auto');
    expect(storage.has('vexa:locale-override')).toBe(false);
    expect(seen).toEqual(['es', 'en']);
  });
});
