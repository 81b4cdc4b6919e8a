export interface BackendHealth {
  ok: boolean;
  version?: string;
}

export type HealthState =
  | { kind: 'checking' }
  | { kind: 'ok'; version?: string }
  | { kind: 'unreachable'; detail: string };

/** Asks the backend whether it is up; never throws, the state says what happened. */
export async function checkHealth(apiUrl: string, fetcher: typeof fetch = fetch): Promise<HealthState> {
  try {
    const response = await fetcher(`${apiUrl}/health`, { headers: { 'Content-Type': 'application/json' } });
    if (!response.ok) return { kind: 'unreachable', detail: `HTTP ${response.status}` };
    const body = (await response.json()) as BackendHealth;
    return body.ok ? { kind: 'ok', version: body.version } : { kind: 'unreachable', detail: 'not ready' };
  } catch (error) {
    return { kind: 'unreachable', detail: error instanceof Error ? error.message : String(error) };
  }
}
