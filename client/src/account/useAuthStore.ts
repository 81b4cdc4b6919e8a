import { useStore } from 'zustand';
import { apiClient, provideRefreshRequest } from '../core/api/client';
import { track } from '../core/telemetry/telemetry';
import { authApi } from './authApiInstance';
import { createAuthStore, type AuthState } from './createAuthStore';
import { createSessionPersistence } from './sessionPersistence';
import { rewriteAppleFailure } from './signInErrors';

provideRefreshRequest((refreshToken) => authApi.refresh(refreshToken));

export const authStore = createAuthStore({
  api: authApi,
  persistence: createSessionPersistence(),
  client: apiClient,
  track,
  rewriteAppleFailure: (error) => rewriteAppleFailure(error),
});

type AuthHook = {
  (): AuthState;
  <T>(selector: (state: AuthState) => T): T;
  getState: typeof authStore.getState;
  setState: typeof authStore.setState;
  subscribe: typeof authStore.subscribe;
};

function useAuthStoreImpl<T>(selector?: (state: AuthState) => T) {
  return useStore(authStore, selector ?? ((state) => state as unknown as T));
}

/** The session store; views read it through selectors that return stable values. */
export const useAuthStore = Object.assign(useAuthStoreImpl, {
  getState: authStore.getState,
  setState: authStore.setState,
  subscribe: authStore.subscribe,
}) as AuthHook;
