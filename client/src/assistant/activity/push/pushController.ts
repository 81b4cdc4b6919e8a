// Push for this computer: set up when every condition holds, torn down otherwise. The messaging service
// sits behind a port; without its settings in the build (or without service workers, as under the desktop
// window's own scheme) set-up gives up quietly. Tear-down also runs before sign-out, while the session's
// token still works, so the backend forgets this device's token.

export interface MessagingPort {
  /** False when this platform offers no background worker or messaging. */
  supported(): Promise<boolean>;
  getToken(): Promise<string | null>;
  onMessage(listener: (payload: unknown) => void): () => void;
  deleteToken(): Promise<void>;
}

export interface PushConditions {
  webBuild: boolean;
  touch: boolean;
  signedIn: boolean;
  guest: boolean;
  configured: boolean;
  switchOn: boolean;
}

/** Push runs only in the desktop window, for a full account, with the settings in the build and the switch on. */
export function pushWanted(c: PushConditions): boolean {
  return !c.webBuild && !c.touch && c.signedIn && !c.guest && c.configured && c.switchOn;
}

export interface PushDeps {
  messaging: MessagingPort | null;
  permission(): Promise<string>;
  http: { post(path: string, body: unknown): Promise<unknown>; delete(path: string, options: { body: unknown }): Promise<unknown> };
  storedToken: { read(): string | null; write(token: string): void; clear(): void };
  onCard(payload: unknown): void;
}

export type SetUpOutcome = 'registered' | 'gave-up' | 'abandoned';

export function createPushController({ messaging, permission, http, storedToken, onCard }: PushDeps) {
  let token: string | null = null;
  let unlisten: (() => void) | null = null;
  // A set-up still running when the conditions change is abandoned at its next step.
  let run = 0;

  return {
    async setUp(): Promise<SetUpOutcome> {
      const mine = ++run;
      if (!messaging || !(await messaging.supported())) return 'gave-up';
      if ((await permission()) !== 'granted') return 'gave-up';
      const next = await messaging.getToken().catch(() => null);
      if (mine !== run) return 'abandoned';
      if (!next) return 'gave-up';
      token = next;
      storedToken.write(next);
      await http.post('/users/me/device-tokens', { token: next, platform: 'desktop_web' }).catch(() => undefined);
      if (mine !== run) return 'abandoned';
      unlisten?.();
      unlisten = messaging.onMessage((payload) => {
        if (mine === run) onCard(payload);
      });
      return 'registered';
    },

    async tearDown(): Promise<void> {
      run += 1;
      unlisten?.();
      unlisten = null;
      const held = token ?? storedToken.read();
      token = null;
      storedToken.clear();
      if (held) await http.delete('/users/me/device-tokens', { body: { token: held } }).catch(() => undefined);
      await messaging?.deleteToken().catch(() => undefined);
    },
  };
}

export type PushController = ReturnType<typeof createPushController>;
