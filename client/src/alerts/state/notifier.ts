// System notifications through the page's notification facility. The browser shows them itself;
// the desktop window answers the permission from the user's remembered choice and hands them to the
// desktop's notification service, passing a click back as the notification's own click.
import { KEYS, readText, writeText } from '../../core';

export type Permission = 'granted' | 'denied' | 'default' | 'unsupported';

export interface NotificationFacility {
  permission: string;
  requestPermission(): Promise<string>;
  show(title: string, options: { body: string; tag?: string }, onClick: () => void): void;
}

export interface NotifierOptions {
  facility: () => NotificationFacility | null;
  readStored: () => string | null;
  store: (value: Permission) => void;
}

const KNOWN = new Set<Permission>(['granted', 'denied', 'default', 'unsupported']);
const asPermission = (value: string | null | undefined): Permission | null => (KNOWN.has(value as Permission) ? (value as Permission) : null);

export interface Notifier {
  /** The permission now, asking once when the user has not yet chosen; remembered for when the facility is missing. */
  ensurePermission(): Promise<Permission>;
  /** Shows a notification when permitted; every failure is silent. */
  notify(title: string, body: string, onClick: () => void, tag?: string): Promise<boolean>;
}

export function createNotifier({ facility, readStored, store }: NotifierOptions): Notifier {
  // The live answer wins whenever the facility exists, so allowing notifications later in the
  // system's settings takes effect; the stored one only stands in when there is no facility.
  const ensurePermission = async (): Promise<Permission> => {
    const api = facility();
    if (!api) {
      const stored = asPermission(readStored());
      if (stored && stored !== 'default') return stored;
      store('unsupported');
      return 'unsupported';
    }
    let answer = asPermission(api.permission) ?? 'default';
    if (answer === 'default') {
      try {
        answer = asPermission(await api.requestPermission()) ?? 'denied';
      } catch {
        answer = 'denied';
      }
    }
    store(answer);
    return answer;
  };
  return {
    ensurePermission,
    async notify(title, body, onClick, tag) {
      try {
        if ((await ensurePermission()) !== 'granted') return false;
        const api = facility();
        if (!api) return false;
        api.show(title, { body, tag }, onClick);
        return true;
      } catch {
        return false;
      }
    },
  };
}

function browserFacility(): NotificationFacility | null {
  if (typeof window === 'undefined' || typeof window.Notification !== 'function') return null;
  const N = window.Notification;
  return {
    get permission() {
      return N.permission;
    },
    requestPermission: () => N.requestPermission(),
    show(title, options, onClick) {
      const shown = new N(title, options);
      shown.onclick = () => {
        window.focus();
        shown.close();
        onClick();
      };
    },
  };
}

export const notifier = createNotifier({
  facility: browserFacility,
  readStored: () => readText(KEYS.notifPermission),
  store: (value) => writeText(KEYS.notifPermission, value),
});
