// Features with debounced saves register a flush here, so a restart for an update does not drop
// the last edits (open tabs, chat tabs, folders, the analytics buffer).

type Flush = () => void | Promise<void>;
const flushes = new Set<Flush>();

export function registerPendingSave(flush: Flush): () => void {
  flushes.add(flush);
  return () => flushes.delete(flush);
}

export async function flushPendingSaves(): Promise<void> {
  await Promise.allSettled([...flushes].map(async (flush) => flush()));
}
