// Chooses how backend requests leave the page: through the host's HTTP commands inside the
// desktop host (not in a web build), else through the web view's own network stack.
import { platformFlags } from '../config/platform';
import { currentBridge } from '../host/commands';

export type Fetcher = (url: string, init?: RequestInit) => Promise<Response>;

type Choice = { decided: false } | { decided: true; fetcher: Fetcher | null };

let choice: Choice = { decided: false };

const webFetch: Fetcher = (url, init) => fetch(url, init);

function wantsHost(): boolean {
  return Boolean(currentBridge()) && !platformFlags.isWebBuild;
}

/**
 * The fetcher for JSON requests. The first call marks the choice as made at once and then loads
 * the host's command set; requests that start before it has loaded use the web view's stack.
 */
export function selectFetcher(): Fetcher {
  if (!choice.decided) {
    choice = { decided: true, fetcher: null };
    if (wantsHost()) {
      const pending = choice;
      import('../host/http')
        .then((module) => {
          if (choice === pending) choice = { decided: true, fetcher: module.hostFetch };
        })
        .catch(() => undefined);
    }
    return webFetch;
  }
  return choice.fetcher ?? webFetch;
}

/** The web view's own stack, used for uploads and streams whatever the choice. */
export function webFetcher(): Fetcher {
  return webFetch;
}

/** Forgets the choice so tests start from a fresh page. */
export function resetTransportForTesting(fetcher?: Fetcher): void {
  choice = fetcher ? { decided: true, fetcher } : { decided: false };
}

/** Whether requests are currently routed through the host. */
export function usingHostTransport(): boolean {
  return choice.decided && choice.fetcher !== null;
}
