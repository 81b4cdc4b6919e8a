// The page's four market-wide flow feeds, each one shared source over the API client.
import { onSessionReset } from '../../account';
import { apiClient } from '../../core';
import { withQuery } from '../../ui';
import { CADENCES } from '../refresh/cadences';
import { readEnvelope } from './envelope';
import { FEED_TEXT, type FeedName } from './feedTexts';
import { readDarkPool, readFlowRows, readOiMovers, readTide, type DarkPoolPrint, type FlowRow, type OiMover, type TideSeries } from './rows';
import { createSharedFeed, type SharedFeed } from './sharedFeed';

export interface FeedValue<T> {
  available: boolean;
  reason: string | null;
  data: T;
}

/** The widgets ask this many rows (the service takes 1–100). */
export const FEED_LIMIT = 25;

function feedOf<T>(path: string, read: (rows: Record<string, unknown>[]) => T, cadence: keyof typeof CADENCES, name: FeedName): SharedFeed<FeedValue<T>> {
  return createSharedFeed({
    cadence: CADENCES[cadence],
    failureText: FEED_TEXT[name].failed.en,
    fetch: async () => {
      const envelope = readEnvelope(await apiClient.get(path));
      return { available: envelope.available, reason: envelope.reason, data: read(envelope.rows) };
    },
  });
}

export const FLOW_FEEDS = {
  flow: feedOf<FlowRow[]>(withQuery('/uw/market-flow', { limit: FEED_LIMIT }), readFlowRows, 'optionsFlow', 'flow'),
  tide: feedOf<TideSeries>('/uw/market-tide', readTide, 'optionsFlow', 'tide'),
  darkPool: feedOf<DarkPoolPrint[]>(withQuery('/uw/market-darkpool', { limit: FEED_LIMIT }), readDarkPool, 'optionsFlow', 'darkPool'),
  openInterest: feedOf<OiMover[]>(withQuery('/uw/oi-change', { limit: FEED_LIMIT }), readOiMovers, 'openInterest', 'openInterest'),
} as const;

// The feeds' last answers belong to the session that asked; the next account starts from nothing.
onSessionReset(() => {
  for (const feed of Object.values(FLOW_FEEDS)) feed.reset();
});
