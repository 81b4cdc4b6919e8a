// Firebase accepts short parameter names and values; everything is cut to its limits here.

const MAX_NAME = 40;
const MAX_TEXT = 100;

export function cleanFirebaseParams(params: Record<string, unknown> | undefined): Record<string, string | number | boolean> {
  const cleaned: Record<string, string | number | boolean> = {};
  if (!params) return cleaned;
  for (const [rawName, value] of Object.entries(params)) {
    if (value === undefined || value === null) continue;
    const name = rawName.slice(0, MAX_NAME);
    if (typeof value === 'string') cleaned[name] = value.slice(0, MAX_TEXT);
    else if (typeof value === 'number' || typeof value === 'boolean') cleaned[name] = value;
    else {
      try {
        const text = JSON.stringify(value);
        if (typeof text === 'string') cleaned[name] = text.slice(0, MAX_TEXT);
      } catch {
        // A value that cannot be written is left out.
      }
    }
  }
  return cleaned;
}

/** Events that also go to Firebase Analytics, with the same name and metadata. */
export const FIREBASE_FORWARDED = new Set([
  'app_open',
  'guest_created',
  'registration_completed',
  'auth_succeeded',
  'watchlist_asset_added',
  'command_palette_executed',
  'template_applied',
  'onboarding_started',
  'onboarding_step_viewed',
  'onboarding_step_completed',
  'onboarding_skipped',
  'onboarding_completed',
]);

/** Onboarding events carry the acquisition fields of the stored attribution summary; their own fields win. */
export function withAcquisition(
  event: string,
  metadata: Record<string, unknown> | undefined,
  summary: Record<string, unknown> | null,
): Record<string, unknown> | undefined {
  if (!event.startsWith('onboarding_') || !summary) return metadata;
  const fields: Record<string, unknown> = {};
  const copy = (to: string, from: string) => {
    const value = summary[from];
    if (value !== undefined && value !== null && value !== '') fields[to] = value;
  };
  copy('gclid', 'gclid');
  copy('msclkid', 'msclkid');
  copy('utm_source', 'acquisitionSource');
  copy('utm_campaign', 'acquisitionCampaign');
  copy('utm_medium', 'acquisitionMedium');
  return { ...fields, ...metadata };
}
