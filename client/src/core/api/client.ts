import { API_URL } from '../config/buildSettings';
import { authApi } from '../session/authApiInstance';
import { ApiClient } from './ApiClient';
import { useConnectivityStore } from './connectivity';

/** The page's one API client, created at load with the build's base URL. */
export const apiClient = new ApiClient({
  baseUrl: API_URL,
  refreshRequest: (refreshToken) => authApi.refresh(refreshToken),
  isOnline: () => useConnectivityStore.getState().isOnline,
});
