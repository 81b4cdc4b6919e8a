export interface User {
  id: string;
  email: string;
  name?: string;
  role: string;
  [field: string]: unknown;
}

export interface TokenResponse {
  accessToken: string;
  refreshToken: string;
  user: User;
  /** True when this sign-in created the account; the first-run signal. */
  isNew?: boolean;
}

export const GUEST_ROLE = 'GUEST';

export const isGuestUser = (user: Pick<User, 'role'> | null | undefined): boolean => user?.role === GUEST_ROLE;
