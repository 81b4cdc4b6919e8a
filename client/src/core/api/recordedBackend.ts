// For component tests: an API client stand-in that answers from routes a test records ("GET /path"
// → handler) and keeps every call it received. A path nobody recorded answers 404, as the server
// would. Use it from a test file with
//   vi.mock('<path to>/core/api/client', () => import('<path to>/core/api/recordedBackend').then((m) => m.recordedClientModule()));
// and import `backend` to record routes and read calls.
import { ApiError } from './ApiError';

type Method = 'GET' | 'POST' | 'PATCH' | 'PUT' | 'DELETE';

export interface RecordedCall {
  method: Method;
  path: string;
  body?: unknown;
}

export const backend = {
  routes: new Map<string, (body?: unknown) => unknown>(),
  calls: [] as RecordedCall[],
  reset(): void {
    this.routes.clear();
    this.calls.length = 0;
  },
};

const answer = (method: Method) => async (path: string, body?: unknown) => {
  backend.calls.push({ method, path, body });
  const route = backend.routes.get(`${method} ${path.split('?')[0]}`);
  if (!route) throw new ApiError(method, path, 404);
  return route(body);
};

/** What the mocked client module exports in place of the real one. */
export function recordedClientModule() {
  return {
    apiClient: {
      get: answer('GET'),
      post: answer('POST'),
      patch: answer('PATCH'),
      put: answer('PUT'),
      delete: (path: string, options?: { body?: unknown }) => answer('DELETE')(path, options?.body),
      setTokenProvider: () => undefined,
      resetAuthGuard: () => undefined,
    },
    provideRefreshRequest: () => undefined,
  };
}
