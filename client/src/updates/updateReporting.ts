// Which update failures are worth reporting: a check that failed because the network did is not.

const NETWORK_NOISE = [
  /error sending request for url/i,
  /network error/i,
  /timeout|timed out|time out/i,
  /connection refused/i,
  /connection reset/i,
  /connection closed/i,
  /dns/i,
  /failed to fetch/i,
  /ENOTFOUND/i,
  /ECONNREFUSED/i,
];

export function isNetworkNoise(text: string): boolean {
  return NETWORK_NOISE.some((pattern) => pattern.test(text));
}

export function errorText(error: unknown): string {
  if (typeof error === 'string') return error;
  if (error instanceof Error) return error.message;
  try {
    return JSON.stringify(error);
  } catch {
    return String(error);
  }
}
