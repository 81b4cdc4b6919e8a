// The morning brief as the widget shows it and the settings that schedule it: reading the backend's
// answers, cleaning their texts, the status and error texts, and the bodies of the changes sent.
import { isApiError, type Language, type TextPair } from '../../core';
import { BRIEF_WIDGET_TEXT } from '../texts';

export const BRIEF_KINDS = ['morning', 'premarket', 'postclose', 'weekly'] as const;
export type BriefKind = (typeof BRIEF_KINDS)[number];
export type KindFlags = Record<BriefKind, boolean>;

export interface BriefConfig {
  time: string | null;
  timezone: string | null;
  /** The configured kinds; null when the answer carried no list. */
  types: string[] | null;
  enabled: boolean;
}

export const DEFAULT_TIME = '07:00';
export const FALLBACK_ZONE = 'Europe/Madrid';

const text = (value: unknown) => (typeof value === 'string' && value.trim() ? value.trim() : null);

export function readConfig(answer: unknown): BriefConfig {
  const v = (answer && typeof answer === 'object' ? answer : {}) as Record<string, unknown>;
  return {
    time: text(v.briefingTime),
    timezone: text(v.briefingTimezone),
    types: Array.isArray(v.briefingTypes) ? v.briefingTypes.filter((t): t is string => typeof t === 'string') : null,
    enabled: v.briefingEnabled === true,
  };
}

/** Each kind is on when listed; "morning" also when the list is empty or absent and the older flag is set. */
export function kindFlags(config: BriefConfig): KindFlags {
  const types = config.types ?? [];
  const flags = Object.fromEntries(BRIEF_KINDS.map((kind) => [kind, types.includes(kind)])) as KindFlags;
  if (types.length === 0 && config.enabled) flags.morning = true;
  return flags;
}

export const morningEnabled = (config: BriefConfig | null) => Boolean(config && kindFlags(config).morning);

/** The zone this computer runs in, or null when the platform does not say. */
export function systemZone(): string | null {
  try {
    return Intl.DateTimeFormat().resolvedOptions().timeZone || null;
  } catch {
    return null;
  }
}

/** The change the widget's "Enable" sends: morning on, the other kinds as they are. */
export function enableChange(config: BriefConfig | null, language: Language, zone: string | null) {
  const flags = config ? kindFlags(config) : null;
  return {
    time: config?.time ?? DEFAULT_TIME,
    timezone: config?.timezone ?? zone ?? FALLBACK_ZONE,
    locale: language === 'es' ? 'es' : 'en',
    channels: ['push'],
    enabled: { morning: true, premarket: Boolean(flags?.premarket), postclose: Boolean(flags?.postclose), weekly: Boolean(flags?.weekly) },
  };
}

/** What an empty brief says: when it will come, or that it is off. */
export function emptyStatus(config: BriefConfig | null, zone: string | null): { text: TextPair; values?: Record<string, string> } {
  if (!morningEnabled(config)) return { text: BRIEF_WIDGET_TEXT.notEnabled };
  return {
    text: BRIEF_WIDGET_TEXT.enabledAt,
    values: { time: config?.time ?? DEFAULT_TIME, zone: config?.timezone ?? zone ?? '' },
  };
}

const OFFLINE = /no internet connection|failed to fetch|network ?error|load failed/i;

/** The text for a failed load or generation, by the status the backend answered. */
export function briefErrorText(error: unknown, online = true): TextPair {
  const T = BRIEF_WIDGET_TEXT.errors;
  if (isApiError(error)) {
    if (error.status === 401) return T.expired;
    if (error.status === 400) return T.emptyWatchlist;
    if (error.status >= 500) return T.server;
    return T.other;
  }
  if (!online || error instanceof TypeError || (error instanceof Error && OFFLINE.test(error.message))) return T.offline;
  return T.other;
}

/**
 * A text as the brief may show it: trimmed, nothing when it only says "undefined" or "null", and those
 * words inside it written as "unavailable" (a backend that printed a missing value).
 */
export function cleanText(value: unknown): string {
  if (typeof value !== 'string') return '';
  const trimmed = value.trim();
  if (/^(undefined|null)$/i.test(trimmed)) return '';
  return trimmed.replace(/\b(undefined|null)\b/gi, 'unavailable');
}

export function cleanList(value: unknown): string[] {
  return Array.isArray(value) ? value.map(cleanText).filter(Boolean) : [];
}

export interface Brief {
  empty: boolean;
  /** The brief as one markdown text, when the backend sent one. */
  body: string;
  title: string;
  summary: string;
  bullets: string[];
  whatToWatch: string[];
  generatedAt: string | null;
}

export function readBrief(answer: unknown): Brief {
  const v = (answer && typeof answer === 'object' ? answer : {}) as Record<string, unknown>;
  return {
    empty: v.empty === true,
    body: cleanText(v.body) || cleanText(v.content),
    title: cleanText(v.title),
    summary: cleanText(v.summary),
    bullets: cleanList(v.bullets),
    whatToWatch: cleanList(v.whatToWatch),
    generatedAt: text(v.generatedAt) ?? text(v.createdAt),
  };
}

export const hasContent = (brief: Brief) =>
  Boolean(brief.body || brief.title || brief.summary || brief.bullets.length || brief.whatToWatch.length);

/** The brief as markdown: its body, or the structured parts as headed sections. */
export function briefMarkdown(brief: Brief, language: Language): string {
  if (brief.body) return brief.body;
  const T = BRIEF_WIDGET_TEXT;
  const parts: string[] = [];
  if (brief.title) parts.push(`## ${brief.title}`);
  if (brief.summary) parts.push(brief.summary);
  if (brief.bullets.length) parts.push([`### ${T.keyPoints[language]}`, ...brief.bullets.map((b) => `- ${b}`)].join('\n'));
  if (brief.whatToWatch.length) parts.push([`### ${T.whatToWatch[language]}`, ...brief.whatToWatch.map((b) => `- ${b}`)].join('\n'));
  return parts.join('\n\n');
}

export const DISCUSS_LIMIT = 1200;

/** What "Discuss in Vexa AI" hands the assistant: the brief (cut to 1200 characters) and the question. */
export function discussPrompt(brief: Brief, language: Language): string {
  const T = BRIEF_WIDGET_TEXT;
  return `${T.discussIntro[language]}\n${briefMarkdown(brief, language).trim().slice(0, DISCUSS_LIMIT)}\n${T.discussQuestion[language]}`;
}

/** The generation time as a short weekday, the hour and two-digit minutes: "Wed 7:05 AM", "mié 7:05". */
export function generatedLabel(iso: string | null, language: Language): string {
  if (!iso) return '';
  const time = Date.parse(iso);
  if (!Number.isFinite(time)) return '';
  return new Date(time).toLocaleString(language === 'es' ? 'es-ES' : 'en-US', { weekday: 'short', hour: 'numeric', minute: '2-digit' });
}
