// Errors to the error-reporting service, behind an adapter of ours that stays off while its
// project address is empty. Personal data stays out: no network address, no query strings or
// fragments in addresses (they can carry tokens and sign-in ids), no headers or bodies.

export interface ErrorEvent {
  message: string;
  name?: string;
  stack?: string;
  frames: string[];
  pageUrl: string;
  tags: Record<string, string>;
  environment: string;
  timestamp: string;
}

export interface ErrorReporterSettings {
  dsn: string;
  environment: string;
  tags: Record<string, string>;
  /** Share of page loads traced for performance. */
  tracesSampleRate: number;
}

export type ErrorSender = (event: ErrorEvent) => Promise<void>;

const DROP_MESSAGES: RegExp[] = [
  /resource id \d+ is invalid/i,
  /Can't find variable: use[A-Z]\w*/,
  /\b\w+ is not defined/,
  /reading 'transformCallback'/,
  /__VEXA_HOST__/,
  /Error: (GET|POST|PUT|PATCH|DELETE|SSE) \S+: 4([0-3]\d|4\d)\b/,
  /error sending request for url/i,
  /contentWindow is not available/i,
];
const WIDGET_FRAME = /embed-widget-[^/\s]*\.js/;
const LOCAL_PAGE = /^[a-z][\w+.-]*:\/\/(localhost|127\.0\.0\.1|0\.0\.0\.0)(:\d+)?(\/|$)/i;

/** Errors that are noise (expected statuses, host plumbing, the chart provider's widgets, local pages). */
export function shouldDropError(message: string, frames: string[], pageUrl: string): boolean {
  if (DROP_MESSAGES.some((pattern) => pattern.test(message))) return true;
  if (frames.some((frame) => WIDGET_FRAME.test(frame))) return true;
  return LOCAL_PAGE.test(pageUrl);
}

/** Strips the query string and fragment from every address in a text. */
export function scrubUrls(text: string): string {
  return text.replace(/\b([a-z][\w+.-]*:\/\/[^\s?#"')]*)[?#][^\s"')]*/gi, '$1');
}

function describe(value: unknown): string {
  try {
    return JSON.stringify(value) ?? String(value);
  } catch {
    return String(value);
  }
}

function framesOf(stack: string | undefined): string[] {
  return (stack ?? '').split('\n').slice(1).map((line) => line.trim()).filter(Boolean);
}

export function toErrorEvent(error: unknown, tags: Record<string, string>, settings: ErrorReporterSettings, pageUrl: string): ErrorEvent {
  const asError = error instanceof Error ? error : new Error(typeof error === 'string' ? error : describe(error));
  const message = asError.name && asError.name !== 'Error' ? `${asError.name}: ${asError.message}` : `Error: ${asError.message}`;
  return {
    message: scrubUrls(message),
    name: asError.name,
    stack: asError.stack ? scrubUrls(asError.stack) : undefined,
    frames: framesOf(asError.stack),
    pageUrl: scrubUrls(pageUrl),
    tags: { ...settings.tags, ...tags },
    environment: settings.environment,
    timestamp: new Date().toISOString(),
  };
}

/** Sends the scrubbed event as JSON to the project address. */
export function httpErrorSender(dsn: string, fetcher: typeof fetch = fetch): ErrorSender {
  return async (event) => {
    await fetcher(dsn, { method: 'POST', headers: { 'Content-Type': 'application/json' }, body: JSON.stringify(event), keepalive: true });
  };
}

export function createErrorReporter() {
  let settings: ErrorReporterSettings | null = null;
  let sender: ErrorSender | null = null;

  return {
    /** Started first thing at load; an empty project address leaves reporting off. */
    start(next: ErrorReporterSettings, customSender?: ErrorSender): boolean {
      if (!next.dsn && !customSender) return false;
      settings = next;
      sender = customSender ?? httpErrorSender(next.dsn);
      return true;
    },
    stop() {
      settings = null;
      sender = null;
    },
    get started() {
      return sender !== null;
    },
    reportError(error: unknown, tags: Record<string, string> = {}, pageUrl = typeof location !== 'undefined' ? location.href : ''): void {
      if (!settings || !sender) return;
      const event = toErrorEvent(error, tags, settings, pageUrl);
      if (shouldDropError(event.message, event.frames, pageUrl)) return;
      void sender(event).catch(() => undefined);
    },
  };
}

export type ErrorReporter = ReturnType<typeof createErrorReporter>;
