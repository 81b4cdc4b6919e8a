// One status group asked directly, not through the API client: the check must tell whether the
// backend answers at all, so it sends no token, is never retried or refreshed, and gives up after 12 s.
import { API_URL } from '../../core';
import { selectFetcher, type Fetcher } from '../../core/api/transport';
import { readStatusReply, type StatusReply } from './statusCheck';

export const STATUS_TIMEOUT_MS = 12_000;

export class StatusTimeoutError extends Error {
  constructor() {
    super(`Timed out after ${STATUS_TIMEOUT_MS / 1000} s`);
  }
}

export async function fetchStatusGroup(group: string, fetcher: Fetcher = selectFetcher(), timeoutMs = STATUS_TIMEOUT_MS): Promise<StatusReply> {
  const controller = new AbortController();
  let timer: ReturnType<typeof setTimeout> | undefined;
  const timedOut = new Promise<never>((_, reject) => {
    timer = setTimeout(() => {
      controller.abort();
      reject(new StatusTimeoutError());
    }, timeoutMs);
  });
  try {
    const request = (async () => {
      const response = await fetcher(`${API_URL}/status/${encodeURIComponent(group)}`, { method: 'GET', signal: controller.signal });
      if (!response.ok) throw new Error(`HTTP ${response.status}`);
      return readStatusReply(await response.json());
    })();
    // After a time-out the aborted request still settles; nobody waits for it any more.
    request.catch(() => undefined);
    return await Promise.race([request, timedOut]);
  } finally {
    clearTimeout(timer);
  }
}
