import { afterEach, describe, expect, it, vi } from 'vitest';
import { isSpanishTag, resolveLanguage } from './language';
import { en } from './table.en';
import { es } from './table.es';
import { lookup, translate, translatePlural } from './translate';

function leafPaths(tree: unknown, prefix = ''): string[] {
  return Object.entries(tree as Record<string, unknown>).flatMap(([k, v]) =>
    typeof v === 'string' ? [`${prefix}${k}`] : leafPaths(v, `${prefix}${k}.`),
  );
}

describe('language table', () => {
  it('holds the same 111 keys in both languages, each a non-empty text', () => {
    const enKeys = leafPaths(en).sort();
    expect(enKeys).toHaveLength(111);
    expect(leafPaths(es).sort()).toEqual(enKeys);
    for (const key of enKeys) expect(lookup(es, key)).not.toBe('');
  });

  it('keeps the parameters of every text in its twin', () => {
    const params = (s: string) => (s.match(/\{\w+\}/g) ?? []).sort();
    for (const key of leafPaths(en)) expect(params(lookup(es, key))).toEqual(params(lookup(en, key)));
  });
});

describe('translate', () => {
  it.each([
    ['auth.login.title', 'en', undefined, 'Sign in to Vexa Terminal'],
    ['auth.login.title', 'es', undefined, 'Inicia sesión en Vexa Terminal'],
    ['auth.forgot.sent', 'es', undefined, 'Revisa tu email para el enlace de restablecimiento.'],
    ['botPortfolio.tab.statusTooltip', 'es', { status: 'ACTIVE' }, 'Estado: ACTIVE'],
    ['botPortfolio.tab.statusTooltip', 'en', { other: 'x' }, 'Status: {status}'],
    ['auth.login', 'en', undefined, 'auth.login'],
    ['auth.login.nothing', 'en', undefined, 'auth.login.nothing'],
    ['auth.login.title.deeper', 'en', undefined, 'auth.login.title.deeper'],
  ] as const)('%s in %s', (key, language, params, expected) => {
    expect(translate(key, params, language)).toBe(expected);
  });

  it('replaces every occurrence of a parameter', () => {
    expect(lookup({ a: '{x}-{x}' }, 'a', { x: 3 })).toBe('3-3');
  });

  it('picks "one" only for a count of exactly 1', () => {
    expect(translatePlural('botPortfolio.trades.count', 1, undefined, 'en')).toBe('trade');
    expect(translatePlural('botPortfolio.trades.count', 0, undefined, 'en')).toBe('trades');
    expect(translatePlural('botPortfolio.trades.count', 2, undefined, 'es')).toBe('operaciones');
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
