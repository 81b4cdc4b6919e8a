import { API_URL } from '../config/buildSettings';
import { ApiClient, type RefreshedTokens } from './ApiClient';
import { useConnectivityStore } from './connectivity';

type RefreshRequest = (refreshToken: string) => Promise<RefreshedTokens>;

let refreshRequest: RefreshRequest | null = null;

/** The account feature hands in its token exchange; the client itself knows no feature. */
export function provideRefreshRequest(request: RefreshRequest): void {
  refreshRequest = request;
}

/** The page's one API client, created at load with the build's base URL. */
export const apiClient = new ApiClient({
  baseUrl: API_URL,
  refreshRequest: (refreshToken) =>
    refreshRequest ? refreshRequest(refreshToken) : Promise.reject(new Error('No session is able to refresh yet')),
  isOnline: () => useConnectivityStore.getState().isOnline,
});
