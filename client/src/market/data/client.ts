import { apiClient } from '../../core/api/client';
import { localArea } from '../../core/persistence/storage';
import { exposeDebugHandle } from '../../core/telemetry/diagnosticLog';
import { MarketDataClient } from './MarketDataClient';
import { MoversCache } from './movers';

/** The application's market data client, over the shared API client, with the movers cache in local storage. */
export const marketData = new MarketDataClient(apiClient, { moversCache: new MoversCache(localArea) });
exposeDebugHandle('marketData', marketData);
