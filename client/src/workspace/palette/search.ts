// The palette's result list for a query: assets with their sections, global commands and slash
// commands, each with a score; the list is sorted by score, equal scores keeping their order.
import { effectiveLanguage, fill, type Language, pick } from '../../core';
import { resolveSymbolAlias } from '../../market';
import {
  CHAT_SLASH_COMMANDS,
  ENERGY_QUESTION,
  GLOBAL_COMMANDS,
  HEATMAP_MARKETS,
  ONCHAIN_QUESTION,
  PERSONAS,
  SECTION_KEYWORDS,
  type ChatSlashCommand,
  type PaletteAction,
} from './commands';
import { PALETTE_TEXT as T } from './texts';

export type ResultKind = 'asset' | 'global' | 'slash';

export interface PaletteResult {
  kind: ResultKind;
  id: string;
  label: string;
  hint: string;
  score: number;
  action: PaletteAction;
}

/** What a first word must look like to be taken as a symbol. */
export const SYMBOL_WORD = /^[A-Z0-9.\-^=]{1,12}$/;

/**
 * How well a query matches a text, case ignored: 1000 when equal, then a prefix, then a
 * substring, the shorter the surplus the better; 0 when it does not occur.
 */
export function matchScore(query: string, text: string): number {
  if (query === '') return 1;
  const q = query.toLowerCase();
  const t = text.toLowerCase();
  if (t === q) return 1000;
  if (t.startsWith(q)) return 500 - (t.length - q.length);
  const at = t.indexOf(q);
  if (at >= 0) return 200 - at - (t.length - q.length);
  return 0;
}

function globalResults(query: string, language: Language): PaletteResult[] {
  const results: PaletteResult[] = [];
  for (const command of GLOBAL_COMMANDS) {
    const label = pick(command.label, language);
    const byTrigger = Math.max(...command.triggers.map((t) => matchScore(query, t)));
    const score = Math.max(byTrigger, matchScore(query, label) / 2);
    if (score <= 0) continue;
    results.push({ kind: 'global', id: `global:${command.id}`, label, hint: pick(command.hint, language), score, action: command.action });
  }
  return results;
}

const sectionFor = (word: string) => SECTION_KEYWORDS.find(([keyword]) => keyword === word)?.[1];

/** A typed symbol: upper-cased, and through the alias table when it names an alias. */
export function typedSymbol(word: string): string {
  return resolveSymbolAlias(word.toUpperCase()).trim().toUpperCase();
}

function assetResults(words: string[], language: Language): PaletteResult[] {
  const symbol = typedSymbol(words[0]);
  const section = words.length > 1 ? sectionFor(words[1].toUpperCase()) : undefined;
  const results: PaletteResult[] = [];
  if (section) {
    results.push({
      kind: 'asset',
      id: `asset:${symbol}:${section}`,
      label: `${symbol} — ${section}`,
      hint: fill(pick(T.focusSection, language), { section }),
      score: 1000,
      action: { type: 'open-asset', symbol, section },
    });
  } else {
    results.push({
      kind: 'asset',
      id: `asset:${symbol}`,
      label: fill(pick(T.openAsset, language), { symbol }),
      hint: pick(T.openAssetHint, language),
      score: 1000,
      action: { type: 'open-asset', symbol },
    });
  }
  if (words.length === 1) {
    let score = 99;
    for (const [keyword, target] of SECTION_KEYWORDS) {
      if (keyword === 'GO') continue;
      results.push({
        kind: 'asset',
        id: `asset:${symbol}:${target}:${keyword}`,
        label: `${symbol} ${keyword}`,
        hint: fill(pick(T.openSectionHint, language), { symbol, section: target }),
        score,
        action: { type: 'open-asset', symbol, section: target },
      });
      score -= 1;
    }
  }
  return [...results, ...globalResults(words[0], language)];
}

const slash = (id: string, label: string, hint: string, action: PaletteAction, score = 1000): PaletteResult => ({
  kind: 'slash',
  id: `slash:${id}`,
  label,
  hint,
  score,
  action,
});

const HISTORY_NAME = /^[\p{L} .',-]{2,80}$/u;
const WORKSPACE_NAME = /^[\p{L}\p{N} .'\-_+]{1,40}$/u;

function chatCommandResult(command: ChatSlashCommand, args: string[], language: Language): PaletteResult {
  const hint = pick(command.hint, language);
  const symbols = args.map((a) => a.toUpperCase()).filter((a) => SYMBOL_WORD.test(a)).map(typedSymbol);
  const enough = symbols.length >= command.minArgs;
  if (!enough || !command.question) {
    const needs = fill(pick(command.minArgs === 1 ? T.needsOne : T.needsMany, language), { n: command.minArgs, hint });
    return slash(`${command.trigger}:usage`, command.label, needs, { type: 'none' }, 500);
  }
  const used = command.variadic ? symbols : symbols.slice(0, command.minArgs);
  const head = command.label.split(' ')[0];
  return slash(
    `${command.trigger}:${used.join(',')}`,
    [head, ...used].join(' '),
    hint,
    { type: 'ask', text: command.question(used), routingHint: command.routingHint },
  );
}

/** The slash results for what follows the "/"; an empty list when it does not parse. */
export function slashResults(rest: string, language: Language = effectiveLanguage()): PaletteResult[] {
  const text = rest.trim();
  const words = text.split(/\s+/).filter(Boolean);
  const trigger = (words[0] ?? '').toLowerCase();
  const args = words.slice(1);
  const argText = text.slice(words[0]?.length ?? 0).trim();
  const say = (pair: { en: string; es: string }, params?: Record<string, string | number>) => fill(pick(pair, language), params);

  switch (trigger) {
    case 'short':
    case 'insider': {
      const widget = trigger === 'short' ? 'short-volume' : 'insider';
      const symbol = args[0]?.toUpperCase();
      if (symbol && SYMBOL_WORD.test(symbol)) {
        return [
          slash(`${trigger}:${symbol}`, `/${trigger} ${symbol}`, say(trigger === 'short' ? T.shortHint : T.insiderHint, { symbol }), {
            type: 'focus-widget',
            widget,
            symbol,
          }),
        ];
      }
      if (args.length > 0) return [];
      return [slash(`${trigger}:usage`, `/${trigger} <SYMBOL>`, say(trigger === 'short' ? T.shortUsage : T.insiderUsage), { type: 'none' })];
    }
    case 'history': {
      const name = argText.replace(/^["']+|["']+$/g, '').trim();
      if (!name) return [slash('history:usage', say(T.historyUsageLabel), say(T.historyHint), { type: 'none' })];
      if (!HISTORY_NAME.test(name)) return [];
      return [slash(`history:${name}`, `/history ${name}`, say(T.historyHint), { type: 'insider-history', name })];
    }
    case 'onchain':
      return args.length === 0 ? [slash('onchain', '/onchain', say(T.onchainHint), { type: 'ask', text: ONCHAIN_QUESTION })] : [];
    case 'energy':
      return args.length === 0 ? [slash('energy', '/energy', say(T.energyHint), { type: 'ask', text: ENERGY_QUESTION })] : [];
    case 'heatmap': {
      const market = args.length === 0 ? 'sp500' : args.length === 1 ? HEATMAP_MARKETS[args[0].toUpperCase()] : undefined;
      if (!market) return [];
      return [slash(`heatmap:${market}`, `/heatmap ${market}`, say(T.heatmapHint), { type: 'focus-widget', widget: 'sector-heatmap', market })];
    }
    case 'ws': {
      if (argText === '+') return [slash('ws:+', '/ws +', say(T.wsCreateHint), { type: 'create-workspace' })];
      if (!argText) return [slash('ws:usage', '/ws <name|+>', say(T.wsUsageHint), { type: 'none' })];
      if (!WORKSPACE_NAME.test(argText)) return [];
      return [slash(`ws:${argText}`, `/ws ${argText}`, say(T.wsSwitchHint), { type: 'switch-workspace', name: argText })];
    }
    case 'forget': {
      if (!argText) return [slash('forget:usage', '/forget <SYMBOL|all>', say(T.forgetUsageHint), { type: 'none' })];
      if (argText.toLowerCase() === 'all') return [slash('forget:all', '/forget all', say(T.forgetAllHint), { type: 'forget-memory', all: true })];
      const symbol = argText.toUpperCase();
      if (args.length !== 1 || !SYMBOL_WORD.test(symbol)) return [];
      return [slash(`forget:${symbol}`, `/forget ${symbol}`, say(T.forgetSymbolHint), { type: 'forget-memory', symbol })];
    }
    default:
      break;
  }

  if (trigger === 'template') {
    const persona = args[0]?.toLowerCase();
    if (args.length === 1 && (PERSONAS as readonly string[]).includes(persona)) {
      return [
        slash(`template:${persona}`, `/template ${persona}`, say(T.personaHint, { persona }), {
          type: 'persona',
          persona: persona as (typeof PERSONAS)[number],
        }),
      ];
    }
  }

  const exact = CHAT_SLASH_COMMANDS.find((c) => c.trigger === trigger);
  if (exact) return [chatCommandResult(exact, args, language)];

  let score = 400;
  return CHAT_SLASH_COMMANDS.filter((c) => c.trigger.startsWith(trigger)).map((c) => {
    const action: PaletteAction =
      c.minArgs === 0 && c.question ? { type: 'ask', text: c.question([]), routingHint: c.routingHint } : { type: 'none' };
    return slash(c.trigger, c.label, pick(c.hint, language), action, score--);
  });
}

function emptyQueryResults(language: Language): PaletteResult[] {
  const globals = GLOBAL_COMMANDS.map((command) => ({
    kind: 'global' as const,
    id: `global:${command.id}`,
    label: pick(command.label, language),
    hint: pick(command.hint, language),
    score: 100,
    action: command.action,
  }));
  const slashes = CHAT_SLASH_COMMANDS.map((c) => {
    const action: PaletteAction =
      c.minArgs === 0 && c.question ? { type: 'ask', text: c.question([]), routingHint: c.routingHint } : { type: 'none' };
    return slash(c.trigger, c.label, pick(c.hint, language), action, 50);
  });
  return [...globals, ...slashes];
}

/** The sorted result list for a query. */
export function searchPalette(query: string, language: Language = effectiveLanguage()): PaletteResult[] {
  const q = query.trim();
  let results: PaletteResult[];
  if (q === '') results = emptyQueryResults(language);
  else if (q.startsWith('/')) results = slashResults(q.slice(1), language);
  else {
    const words = q.split(/\s+/);
    const first = words[0].toUpperCase();
    results = words.length <= 3 && SYMBOL_WORD.test(first) ? assetResults(words, language) : globalResults(q, language);
  }
  return results
    .map((result, index) => ({ result, index }))
    .sort((a, b) => b.result.score - a.result.score || a.index - b.index)
    .map(({ result }) => result);
}
