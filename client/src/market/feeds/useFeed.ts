// A view's window on a shared feed: the last value (handed over at once when the feed has one) and
// the failure of the latest request, which views show only while nothing has ever arrived.
import { useEffect, useState } from 'react';
import type { SharedFeed } from './sharedFeed';

export interface FeedView<T> {
  value: T | undefined;
  error: string | null;
  retry(): void;
}

export function useFeed<T>(feed: SharedFeed<T>): FeedView<T> {
  const [value, setValue] = useState<T | undefined>(() => feed.getLast());
  const [error, setError] = useState<string | null>(null);
  useEffect(
    () =>
      feed.subscribe(
        (next) => {
          setValue(next);
          setError(null);
        },
        (failure) => setError(failure.message),
      ),
    [feed],
  );
  return { value, error, retry: () => void feed.refresh() };
}
