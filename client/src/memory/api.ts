// The memory and briefing calls, all through the API client.
import { apiClient } from '../core';
import { apiPath } from '../ui';
import type { BulkRequest } from './model/facts';

export const memoryApi = {
  list: () => apiClient.get('/memory/facts'),
  remove: (id: string) => apiClient.delete(apiPath('memory', 'facts', id)),
  removeAll: () => apiClient.delete('/memory/facts'),
  removeMatching: (body: BulkRequest) => apiClient.delete('/memory/facts/bulk', { body }),
};

export const briefingApi = {
  latest: () => apiClient.get('/briefing/morning/latest'),
  /** An empty object reads the settings; fields change them. */
  config: (change: Record<string, unknown> = {}) => apiClient.put('/briefing/morning/config', change),
  generate: () => apiClient.post('/briefing/morning/generate?type=morning', {}),
};
