// When a chart widget counts as shown. The provider's widget says it is ready with a message from its
// own origin, or shows up as an embedded frame; a widget that does neither within 12 s of its script
// loading has timed out, and the app's own chart takes its place. Failed, ready and timed out are final.

export const READY_TIMEOUT_MS = 12_000;
/** How often, and how many times, the widget's area is looked at for an embedded frame. */
export const FRAME_PROBE_MS = 500;
export const FRAME_PROBES = 12;

export type WidgetPhase = 'loading' | 'loaded' | 'ready' | 'failed' | 'timedOut';

export interface WidgetReadiness {
  phase: WidgetPhase;
  /** Only messages from this origin count as the provider's ready signal. */
  providerOrigin: string;
  loadedAt: number | null;
  probes: number;
}

export type ReadinessEvent =
  | { type: 'scriptLoaded'; at: number }
  | { type: 'scriptFailed' }
  | { type: 'message'; origin: string }
  | { type: 'probe'; frameFound: boolean }
  | { type: 'tick'; at: number };

export const initialReadiness = (providerOrigin: string): WidgetReadiness => ({ phase: 'loading', providerOrigin, loadedAt: null, probes: 0 });

const settled = (phase: WidgetPhase) => phase === 'ready' || phase === 'failed' || phase === 'timedOut';

export function readinessStep(state: WidgetReadiness, event: ReadinessEvent): WidgetReadiness {
  if (settled(state.phase)) return state;
  switch (event.type) {
    case 'scriptLoaded':
      return state.phase === 'loading' ? { ...state, phase: 'loaded', loadedAt: event.at } : state;
    case 'scriptFailed':
      return { ...state, phase: 'failed' };
    case 'message':
      return event.origin === state.providerOrigin ? { ...state, phase: 'ready' } : state;
    case 'probe':
      if (!wantsProbe(state)) return state;
      return event.frameFound ? { ...state, phase: 'ready', probes: state.probes + 1 } : { ...state, probes: state.probes + 1 };
    case 'tick':
      return state.phase === 'loaded' && state.loadedAt !== null && event.at - state.loadedAt >= READY_TIMEOUT_MS ? { ...state, phase: 'timedOut' } : state;
  }
}

/** True while the widget's area should still be looked at for an embedded frame. */
export function wantsProbe(state: WidgetReadiness): boolean {
  return state.phase === 'loaded' && state.probes < FRAME_PROBES;
}
