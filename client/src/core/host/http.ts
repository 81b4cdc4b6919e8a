// fetch() through the host's HTTP command set: the request runs natively (no page network
// rules, the host's URL scope applies) and the body streams back chunk by chunk.
import { invoke } from './commands';

interface SentResponse {
  status: number;
  statusText?: string;
  url?: string;
  headers?: [string, string][];
  rid: number;
}

interface BodyChunk {
  /** Base64 of the next bytes. */
  data: string;
  done: boolean;
}

const NULL_BODY_STATUSES = new Set([101, 103, 204, 205, 304]);

function toHeaderPairs(headers: HeadersInit | undefined): [string, string][] {
  return [...new Headers(headers).entries()];
}

async function toBytes(body: BodyInit | null | undefined): Promise<number[] | null> {
  if (body === undefined || body === null) return null;
  const buffer = await new Response(body).arrayBuffer();
  return [...new Uint8Array(buffer)];
}

function decodeBase64(data: string): Uint8Array {
  const binary = atob(data);
  const bytes = new Uint8Array(binary.length);
  for (let i = 0; i < binary.length; i += 1) bytes[i] = binary.charCodeAt(i);
  return bytes;
}

function cancelled(): Error {
  const error = new Error('Request cancelled');
  error.name = 'AbortError';
  return error;
}

/** Same contract as the page's fetch for the parts the client uses; failures arrive as the host's error text. */
export async function hostFetch(input: string, init: RequestInit = {}): Promise<Response> {
  const signal = init.signal;
  if (signal?.aborted) throw cancelled();
  const rid = await invoke<number>('plugin:http|fetch', {
    clientConfig: {
      method: (init.method ?? 'GET').toUpperCase(),
      url: input,
      headers: toHeaderPairs(init.headers),
      data: await toBytes(init.body),
    },
  });
  const abort = () => void invoke('plugin:http|fetch_cancel', { rid }).catch(() => undefined);
  signal?.addEventListener('abort', abort, { once: true });
  let sent: SentResponse;
  try {
    sent = await new Promise<SentResponse>((resolve, reject) => {
      signal?.addEventListener('abort', () => reject(cancelled()), { once: true });
      invoke<SentResponse>('plugin:http|fetch_send', { rid }).then(resolve, reject);
    });
  } finally {
    signal?.removeEventListener('abort', abort);
  }

  const bodyRid = sent.rid;
  const body = NULL_BODY_STATUSES.has(sent.status)
    ? null
    : new ReadableStream<Uint8Array>({
        async pull(controller) {
          if (signal?.aborted) {
            controller.error(cancelled());
            return;
          }
          const chunk = await invoke<BodyChunk>('plugin:http|fetch_read_body', { rid: bodyRid });
          if (chunk.data) controller.enqueue(decodeBase64(chunk.data));
          if (chunk.done) controller.close();
        },
        cancel() {
          void invoke('plugin:http|fetch_cancel_body', { rid: bodyRid }).catch(() => undefined);
        },
      });
  // Response refuses informational statuses in its constructor; they are set afterwards.
  const constructible = sent.status >= 200 && sent.status <= 599;
  const response = new Response(body, {
    status: constructible ? sent.status : 200,
    statusText: sent.statusText ?? '',
    headers: sent.headers ?? [],
  });
  if (!constructible) Object.defineProperty(response, 'status', { value: sent.status });
  if (sent.url) Object.defineProperty(response, 'url', { value: sent.url });
  return response;
}
