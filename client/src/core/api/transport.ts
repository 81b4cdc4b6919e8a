// Chooses how backend requests leave the page: through the host's HTTP commands inside the
// desktop host (not in a web build), else through the web view's own network stack.
import { platformFlags } from '../config/platform';
import { currentBridge } from '../host/commands';

export type Fetcher = (url: string, init?: RequestInit) => Promise<Response>;

/** A request that reports the bytes of its body as they leave. */
export interface UploadInit extends RequestInit {
  onUploadProgress?: (sent: number, total: number) => void;
}
export type UploadFetcher = (url: string, init: UploadInit) => Promise<Response>;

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

function responseHeaders(raw: string): Headers {
  const headers = new Headers();
  for (const line of raw.trim().split(/[\r\n]+/)) {
    const colon = line.indexOf(':');
    if (colon > 0) headers.append(line.slice(0, colon).trim(), line.slice(colon + 1).trim());
  }
  return headers;
}

/**
 * Uploads through the web view's XMLHttpRequest: fetch cannot tell how much of a body has been sent, and a
 * 20 MB document on a slow link needs a visible progress. Network failures reject with a TypeError, as fetch's
 * do, so the caller's retry rules stay the same.
 */
export const xhrUpload: UploadFetcher = (url, init) =>
  new Promise<Response>((resolve, reject) => {
    const xhr = new XMLHttpRequest();
    xhr.open(init.method ?? 'POST', url);
    new Headers(init.headers).forEach((value, name) => xhr.setRequestHeader(name, value));
    xhr.upload.onprogress = (event) => {
      if (event.lengthComputable) init.onUploadProgress?.(event.loaded, event.total);
    };
    xhr.onload = () => {
      const empty = xhr.status === 204 || xhr.status === 205 || xhr.status === 304;
      resolve(new Response(empty ? null : xhr.responseText, { status: xhr.status, headers: responseHeaders(xhr.getAllResponseHeaders()) }));
    };
    xhr.onerror = () => reject(new TypeError('Network request failed'));
    xhr.ontimeout = xhr.onerror;
    xhr.onabort = () => reject(new DOMException('The upload was stopped', 'AbortError'));
    if (init.signal) {
      if (init.signal.aborted) return xhr.abort();
      init.signal.addEventListener('abort', () => xhr.abort(), { once: true });
    }
    xhr.send((init.body ?? null) as XMLHttpRequestBodyInit | null);
  });

/** The upload path: XMLHttpRequest where the runtime has it, else fetch (without progress). */
export function uploadFetcher(): UploadFetcher {
  return typeof XMLHttpRequest === 'function' ? xhrUpload : webFetch;
}

/** Forgets the choice so tests start from a fresh page. */
export function resetTransportForTesting(fetcher?: Fetcher): void {
  choice = fetcher ? { state: 'decided', fetcher, host: fetcher !== webFetch } : { state: 'undecided' };
}

/** Whether requests are routed (or about to be routed) through the host. */
export function usingHostTransport(): boolean {
  return choice.state === 'loading' || (choice.state === 'decided' && choice.host);
}
