import { WEB_URL } from './addresses';

/** A browser profile whose first-run desk was already picked: the state most tests start from. */
export const ONBOARDING_DONE = {
  cookies: [],
  origins: [{ origin: WEB_URL, localStorage: [{ name: 'vexa:onboarding-template-shown', value: '1' }] }],
};

/** A browser profile as on the very first start. */
export const FRESH_PROFILE = { cookies: [], origins: [] };
