// What our widget frame page and the app page say to each other by postMessage. The page sends the
// widget to embed and asks, while readiness is open, whether an embedded frame has shown up; the frame
// page reports its script loading or failing, relays the provider's messages with their origin, and
// answers the probes. Anything else that arrives is not a report.
import type { ReadinessEvent } from './widgetReadiness';

const TAG = 'vexaChartWidget';

export type ToFrame = { kind: 'embed'; type: string; settings: Record<string, unknown> } | { kind: 'probe' };

export const frameMessage = (message: ToFrame) => ({ [TAG]: 1, ...message });

/** A report from the frame page as a readiness event, or null for anything that is not one. */
export function readFrameReport(data: unknown, now: number): ReadinessEvent | null {
  if (!data || typeof data !== 'object' || (data as Record<string, unknown>)[TAG] !== 1) return null;
  const report = data as Record<string, unknown>;
  switch (report.kind) {
    case 'loaded':
      return { type: 'scriptLoaded', at: now };
    case 'failed':
      return { type: 'scriptFailed' };
    case 'message':
      return typeof report.origin === 'string' ? { type: 'message', origin: report.origin } : null;
    case 'frames':
      return { type: 'probe', frameFound: report.found === true };
    default:
      return null;
  }
}
