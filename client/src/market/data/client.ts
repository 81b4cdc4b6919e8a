import { apiClient } from '../../core/api/client';
import { localArea } from '../../core/persistence/storage';
import { exposeDebugHandle } from '../../core/telemetry/diagnosticLog';
import { MarketDataClient } from './MarketDataClient';
import { MoversCache } from './movers';

const moversCache = new MoversCache(localArea);
// Once per start, before anything reads it: answers past their last use leave the device.
moversCache.pruneStored();

/** The application's market data client, over the shared API client, with the movers cache in local storage. */
export const marketData = new MarketDataClient(apiClient, { moversCache });
exposeDebugHandle('marketData', marketData);
