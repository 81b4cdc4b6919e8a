// Identity-provider settings are deployment values. Builds without them point at the backend's
// own development sign-in page, which completes the same callbacks on one machine.
import { API_URL } from '../core/config/buildSettings';

const env = import.meta.env as Record<string, string | undefined>;
const text = (name: string) => (typeof env[name] === 'string' ? env[name]!.trim() : '');

export interface ProviderSettings {
  appleAuthorizeUrl: string;
  appleServicesId: string;
  googleAuthorizeUrl: string;
  googleClientId: string;
}

export const providerSettings: ProviderSettings = {
  appleAuthorizeUrl: text('VEXA_APPLE_AUTHORIZE_URL') || `${API_URL}/dev/sign-in/apple`,
  appleServicesId: text('VEXA_APPLE_SERVICES_ID') || 'com.vexa.terminal.signin',
  googleAuthorizeUrl: text('VEXA_GOOGLE_AUTHORIZE_URL') || `${API_URL}/dev/sign-in/google`,
  googleClientId: text('VEXA_GOOGLE_CLIENT_ID') || 'vexa-terminal-dev',
};
