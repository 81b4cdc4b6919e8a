// Signing in inside the real host: the session's tokens go to the host's store file, not to the web view's
// storage, and the next launch finds the user signed in from that file.
import { readFileSync, rmSync, statSync } from 'node:fs';
import path from 'node:path';
import { expect, test } from '@playwright/test';
import { continueAsGuest, hostHome, launchHost, type RunningHost } from './host';
import { waitFor } from './webdriver';

const home = hostHome();
const storeFile = path.join(home.home, 'data', 'vexa-terminal', 'session.json');

test.afterAll(() => rmSync(home.home, { recursive: true, force: true }));

interface PageState {
  banner: boolean;
  user: string | null;
  localKeys: string[];
  tabKeys: string[];
}

function pageState(host: RunningHost): Promise<PageState> {
  return host.session.execute<PageState>(`
    return {
      banner: document.querySelector('[data-testid="guest-banner"]') !== null,
      user: localStorage.getItem('vexa:user'),
      localKeys: Object.keys(localStorage),
      tabKeys: Object.keys(sessionStorage),
    };`);
}

test('a guest session is kept in the host store file and restored after a restart', async () => {
  test.setTimeout(180_000);
  const first = await launchHost({ home });
  let userId: string;
  try {
    await continueAsGuest(first);
    const signedIn = await waitFor('the guest banner', async () => {
      const state = await pageState(first);
      return state.banner && state.user ? state : undefined;
    }, 30_000);
    userId = JSON.parse(signedIn.user as string).id;
    // Tokens never reach the web view's storage inside the host.
    const everyKey = [...signedIn.localKeys, ...signedIn.tabKeys];
    expect(everyKey).not.toContain('vexa:accessToken');
    expect(everyKey).not.toContain('vexa:refreshToken');
    expect(everyKey).not.toContain('vexa:tab-session');
  } finally {
    await first.close();
  }

  const stored = JSON.parse(readFileSync(storeFile, 'utf8')) as Record<string, unknown>;
  expect(typeof stored['vexa:accessToken']).toBe('string');
  expect(typeof stored['vexa:refreshToken']).toBe('string');
  expect(JSON.parse(stored['vexa:user'] as string).id).toBe(userId);
  expect(statSync(storeFile).mode & 0o777).toBe(0o600);

  const second = await launchHost({ home });
  try {
    const restored = await waitFor('the restored session', async () => {
      const state = await pageState(second);
      return state.banner && state.user ? state : undefined;
    }, 30_000);
    expect(JSON.parse(restored.user as string).id).toBe(userId);
    const signInShown = await second.session.execute<boolean>(
      `return [...document.querySelectorAll('button')].some((b) => b.textContent.trim() === 'Continue as guest');`,
    );
    expect(signInShown).toBe(false);
  } finally {
    await second.close();
  }
});
