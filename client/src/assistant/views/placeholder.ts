// The composer's typed placeholder: each phrase typed, held, erased, then the next one.
export const PLACEHOLDER_PHRASES = [
  'Ask about AAPL earnings…',
  'Compare BTC vs ETH (30d)…',
  'Show NVDA insider trades…',
  "What's the FOMC outlook?",
  'Screen high-momentum tech stocks…',
  'Drag a chart or drop a 10-K PDF…',
  '¿Cómo va el IBEX 35 hoy?',
  'Latest news + sentiment on TSLA…',
];

export const PLACEHOLDER_TIMING = { start: 600, type: 28, typeJitter: 24, hold: 2200, eraseDelay: 30, erase: 16, between: 400 };

export interface TypingState {
  phrase: number;
  length: number;
  phase: 'typing' | 'holding' | 'erasing';
}

/** The next state and how long to wait before it. */
export function nextTyping(state: TypingState, random: () => number = Math.random): { state: TypingState; delay: number } {
  const text = PLACEHOLDER_PHRASES[state.phrase];
  const t = PLACEHOLDER_TIMING;
  if (state.phase === 'typing') {
    if (state.length < text.length) return { state: { ...state, length: state.length + 1 }, delay: t.type + random() * t.typeJitter };
    return { state: { ...state, phase: 'holding' }, delay: t.hold };
  }
  if (state.phase === 'holding') return { state: { ...state, phase: 'erasing' }, delay: t.eraseDelay };
  if (state.length > 0) return { state: { ...state, length: state.length - 1 }, delay: t.erase };
  return { state: { phrase: (state.phrase + 1) % PLACEHOLDER_PHRASES.length, length: 0, phase: 'typing' }, delay: t.between };
}
