import { createAuthApi } from './authApi';

export const authApi = createAuthApi();
