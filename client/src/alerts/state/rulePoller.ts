// When the rule poll runs. Every 30 s while the page is visible, at once when it becomes visible or
// the window gains focus. Losing focus does not stop it: the user working in another program is
// exactly when a system notification matters.
export const RULE_POLL_MS = 30_000;

export interface PageSignals {
  visible(): boolean;
  /** Subscribes to visibility and focus changes; returns the unsubscribe function. */
  watch(onVisibility: () => void, onFocus: () => void): () => void;
}

export interface RulePollerDeps {
  refresh(): Promise<void>;
  pollOnce(): Promise<unknown>;
  page: PageSignals;
  every?: number;
}

export function createRulePoller({ refresh, pollOnce, page, every = RULE_POLL_MS }: RulePollerDeps) {
  let timer: ReturnType<typeof setInterval> | null = null;
  let unwatch: (() => void) | null = null;
  let running = false;

  const stopTimer = () => {
    if (timer) clearInterval(timer);
    timer = null;
  };
  const startTimer = () => {
    stopTimer();
    if (running && page.visible()) timer = setInterval(() => void pollOnce(), every);
  };
  const pollNow = () => {
    if (!running || !page.visible()) return;
    void pollOnce();
    startTimer();
  };

  return {
    /** A no-op while already running. */
    start() {
      if (running) return;
      running = true;
      unwatch = page.watch(
        () => (page.visible() ? pollNow() : stopTimer()),
        pollNow,
      );
      void refresh().then(() => startTimer());
    },
    stop() {
      running = false;
      stopTimer();
      unwatch?.();
      unwatch = null;
    },
    get running() {
      return running;
    },
  };
}

export const documentSignals: PageSignals = {
  visible: () => typeof document === 'undefined' || document.visibilityState !== 'hidden',
  watch(onVisibility, onFocus) {
    document.addEventListener('visibilitychange', onVisibility);
    window.addEventListener('focus', onFocus);
    return () => {
      document.removeEventListener('visibilitychange', onVisibility);
      window.removeEventListener('focus', onFocus);
    };
  },
};
