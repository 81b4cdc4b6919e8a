// Documents for the next question: which files are accepted, and the wait while the backend reads one.
import type { AttachmentRecord } from '../state/types';

export const ACCEPTED_TYPES = ['application/pdf', 'image/png', 'image/jpeg', 'image/jpg', 'image/webp', 'image/avif'];
export const ACCEPT_ATTRIBUTE = '.pdf,.png,.jpg,.jpeg,.webp,.avif';
export const MAX_ATTACHMENT_BYTES = 20 * 1024 * 1024;
export const UNSUPPORTED_TEXT = 'Unsupported file type. Use PDF, PNG, JPG, WEBP, or AVIF.';
export const TOO_LARGE_TEXT = `File too large. Max ${MAX_ATTACHMENT_BYTES / (1024 * 1024)} MB.`;
export const TOO_SLOW_TEXT = 'Document is taking too long to process. Try again later.';
export const WAIT_LIMIT_MS = 90_000;

/** Null when the file may be sent, else the text that says why not. */
export function validateAttachment(file: { type: string; size: number }): string | null {
  if (!ACCEPTED_TYPES.includes(file.type)) return UNSUPPORTED_TEXT;
  if (file.size > MAX_ATTACHMENT_BYTES) return TOO_LARGE_TEXT;
  return null;
}

/** Sleeps between polls: 1 s, growing by a second after each poll up to 5 s. */
export const pollDelay = (poll: number) => Math.min(1000 * (poll + 1), 5000);

export async function waitForAttachment(
  id: string,
  fetchRecord: (id: string) => Promise<AttachmentRecord>,
  options: { limitMs?: number; now?: () => number; sleep?: (ms: number) => Promise<void> } = {},
): Promise<AttachmentRecord> {
  const limit = options.limitMs ?? WAIT_LIMIT_MS;
  const now = options.now ?? Date.now;
  const sleep = options.sleep ?? ((ms: number) => new Promise<void>((resolve) => setTimeout(resolve, ms)));
  const start = now();
  for (let poll = 0; now() - start < limit; poll += 1) {
    const record = await fetchRecord(id);
    if (record.status !== 'PROCESSING') return record;
    await sleep(pollDelay(poll));
  }
  throw new Error(TOO_SLOW_TEXT);
}
