// Chooses how backend requests leave the page: through the host's HTTP commands inside the
// desktop host (not in a web build), else through the web view's own network stack.
import { platformFlags } from '../config/platform';
import { currentBridge } from '../host/commands';

export type Fetcher = (url: string, init?: RequestInit) => Promise<Response>;

type Choice =
  | { state: 'undecided' }
  | { state: 'loading'; ready: Promise<Fetcher> }
  | { state: 'decided'; fetcher: Fetcher; host: boolean };

let choice: Choice = { state: 'undecided' };

const webFetch: Fetcher = (url, init) => fetch(url, init);

function wantsHost(): boolean {
  return Boolean(currentBridge()) && !platformFlags.isWebBuild;
}

type HostModuleLoader = () => Promise<{ hostFetch: Fetcher }>;
const loadHostModule: HostModuleLoader = () => import('../host/http');

/**
 * The fetcher for JSON requests. Inside the host the first call starts loading the host's command
 * set once; every request made meanwhile waits for it, so early requests take the same path as
 * later ones. Only when loading fails do requests fall back to the web view's stack.
 */
export function selectFetcher(load: HostModuleLoader = loadHostModule): Fetcher {
  if (choice.state === 'decided') return choice.fetcher;
  if (choice.state === 'undecided') {
    if (!wantsHost()) {
      choice = { state: 'decided', fetcher: webFetch, host: false };
      return webFetch;
    }
    const loading: Choice = {
      state: 'loading',
      ready: load().then(
        (module) => module.hostFetch,
        () => webFetch,
      ),
    };
    choice = loading;
    void loading.ready.then((fetcher) => {
      if (choice === loading) choice = { state: 'decided', fetcher, host: fetcher !== webFetch };
    });
  }
  const ready = choice.ready;
  return async (url, init) => (await ready)(url, init);
}

/** The web view's own stack, used for uploads and streams whatever the choice. */
export function webFetcher(): Fetcher {
  return webFetch;
}

/** Forgets the choice so tests start from a fresh page. */
export function resetTransportForTesting(fetcher?: Fetcher): void {
  choice = fetcher ? { state: 'decided', fetcher, host: fetcher !== webFetch } : { state: 'undecided' };
}

/** Whether requests are routed (or about to be routed) through the host. */
export function usingHostTransport(): boolean {
  return choice.state === 'loading' || (choice.state === 'decided' && choice.host);
}
