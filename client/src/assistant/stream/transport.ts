// The streamed POST behind the API client's streamSSE: it reads the body on the web view's own
// network stack as it arrives, retries a failed start (network error, 502, 503, or a read failure
// before any content), refreshes the session once on 401 and never reports a cancelled request.
import { OFFLINE_MESSAGE, type ApiClient, type StreamImplementation } from '../../core/api/ApiClient';
import { ApiError } from '../../core/api/ApiError';
import { useConnectivityStore } from '../../core/api/connectivity';
import { blockPayload, splitStreamBlocks } from '../../core';
import { chatEvents, isContentEvent, parsePayload, DONE_MARKER } from './blocks';

export const STREAM_RETRY_LIMIT = 5;
export const STREAM_RETRY_DELAY_MS = 3000;

export interface TransportDeps {
  fetch: typeof fetch;
  isOnline: () => boolean;
  sleep: (ms: number, signal: AbortSignal) => Promise<void>;
}

function abortableSleep(ms: number, signal: AbortSignal): Promise<void> {
  return new Promise((resolve) => {
    const timer = setTimeout(resolve, ms);
    signal.addEventListener('abort', () => {
      clearTimeout(timer);
      resolve();
    });
  });
}

const isAbort = (error: unknown) => (error as { name?: unknown } | null)?.name === 'AbortError';

class StreamReadError extends Error {}

/** The API client's stream, with headers of its own (the chat sends its idempotency key). */
export type HeaderedStream = (
  ...args: [...Parameters<StreamImplementation>, extraHeaders?: Record<string, string>]
) => ReturnType<StreamImplementation>;

/** A stream implementation bound to its network access; the page uses the real one below. */
export function createStreamTransport(deps: TransportDeps): HeaderedStream {
  return (client: ApiClient, path, body, onEvent, onError, onComplete, extraHeaders) => {
    const controller = new AbortController();
    const signal = controller.signal;
    const handle = { cancel: () => controller.abort() };
    const report = (error: unknown) => {
      if (!signal.aborted && !isAbort(error)) onError?.(error);
    };
    if (!deps.isOnline()) {
      queueMicrotask(() => report(new Error(OFFLINE_MESSAGE)));
      return handle;
    }
    if (client.guard.isBlocked(path)) {
      queueMicrotask(() => report(new ApiError('SSE', path, 401)));
      return handle;
    }
    const text = JSON.stringify(body);
    let sawContent = false;
    const post = () => deps.fetch(client.url(path), { method: 'POST', headers: { ...client.authHeaders(), ...extraHeaders }, body: text, signal });

    const read = async (response: Response) => {
      if (response.status < 200 || response.status > 299 || !response.body) throw new ApiError('SSE', path, response.status);
      const reader = response.body.getReader();
      const decoder = new TextDecoder();
      let buffer = '';
      for (;;) {
        let chunk: ReadableStreamReadResult<Uint8Array>;
        try {
          chunk = await reader.read();
        } catch (error) {
          if (isAbort(error) || signal.aborted) throw error;
          throw new StreamReadError(error instanceof Error ? error.message : String(error));
        }
        if (chunk.done) break;
        buffer += decoder.decode(chunk.value, { stream: true });
        const { blocks, rest } = splitStreamBlocks(buffer);
        buffer = rest;
        for (const block of blocks) {
          if (signal.aborted) return;
          const raw = blockPayload(block);
          const payload = raw === null ? null : parsePayload(raw);
          if (payload === null) continue;
          if (payload !== DONE_MARKER && chatEvents(payload).some(isContentEvent)) sawContent = true;
          onEvent(payload);
        }
      }
      if (!signal.aborted) onComplete?.();
    };

    const run = async () => {
      for (let attempt = 0; ; attempt += 1) {
        const canRetry = attempt < STREAM_RETRY_LIMIT;
        let response: Response;
        try {
          response = await post();
        } catch (error) {
          if (signal.aborted || isAbort(error)) return;
          if (error instanceof TypeError && canRetry) {
            await deps.sleep(STREAM_RETRY_DELAY_MS, signal);
            if (signal.aborted) return;
            continue;
          }
          throw error;
        }
        if ((response.status === 502 || response.status === 503) && canRetry) {
          await deps.sleep(STREAM_RETRY_DELAY_MS, signal);
          if (signal.aborted) return;
          continue;
        }
        if (response.status === 401) {
          client.guard.recordFailure(path);
          const outcome = await client.sharedRefresh();
          if (signal.aborted) return;
          if (!outcome.ok) throw new ApiError('SSE', path, 401);
          const repeat = await post();
          if (repeat.status === 401) client.guard.recordFailure(path);
          else client.guard.clear(path);
          await read(repeat);
          return;
        }
        if (response.status >= 200 && response.status <= 299) client.guard.clear(path);
        try {
          await read(response);
          return;
        } catch (error) {
          if (error instanceof StreamReadError && !sawContent && canRetry) {
            await deps.sleep(STREAM_RETRY_DELAY_MS, signal);
            if (signal.aborted) return;
            continue;
          }
          throw error;
        }
      }
    };

    run().catch(report);
    return handle;
  };
}

/** The page's transport: the browser's fetch and the connectivity flag of the API client. */
export const pageStream: HeaderedStream = createStreamTransport({
  fetch: (input, init) => fetch(input, init),
  isOnline: () => useConnectivityStore.getState().isOnline,
  sleep: abortableSleep,
});
