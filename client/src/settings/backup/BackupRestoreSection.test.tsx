// @vitest-environment jsdom
import { act, cleanup, fireEvent, render, screen } from '@testing-library/react';
import { afterEach, beforeEach, describe, expect, it } from 'vitest';
import { useAuthStore } from '../../account/useAuthStore';
import { BackupRestoreSection } from './BackupRestoreSection';

const initial = useAuthStore.getState();

async function choose(text: string) {
  const input = document.querySelector('input[type="file"]') as HTMLInputElement;
  const file = new File([text], 'backup.json', { type: 'application/json' });
  await act(async () => {
    fireEvent.change(input, { target: { files: [file] } });
    await new Promise((resolve) => setTimeout(resolve, 0));
  });
}

describe('Backup & Restore section', () => {
  beforeEach(() => {
    localStorage.clear();
    useAuthStore.setState({ ...initial, isInitialized: true, isAuthenticated: true, isGuest: false });
  });
  afterEach(() => {
    cleanup();
    useAuthStore.setState(initial, true);
  });

  it('shows only the sign-in hint to a guest', () => {
    useAuthStore.setState({ isGuest: true });
    render(<BackupRestoreSection />);
    expect(screen.getByText('Sign in to back up your workspaces, watchlist, and other settings.')).toBeTruthy();
    expect(screen.queryByRole('button', { name: 'Export to file' })).toBeNull();
  });

  it.each([
    ['{"version":2,"exportedAt":"x","sections":{}}', 'This backup was created by a newer or older version of Vexa Terminal.'],
    ['not json', 'File is not valid JSON.'],
    ['{"version":1,"sections":{}}', 'File is missing required fields.'],
  ])('refuses %s', async (text, message) => {
    render(<BackupRestoreSection />);
    await choose(text);
    expect(screen.getByRole('alert').textContent).toBe(message);
  });

  it('previews a backup, merges it into the stored keys and reports the result', async () => {
    localStorage.setItem('vexa:openTabs', JSON.stringify([{ id: 'a', component: 'c', tabComponent: 't', title: 'A', params: {} }]));
    render(<BackupRestoreSection />);
    await choose(
      JSON.stringify({
        version: 1,
        exportedAt: '2026-01-02T03:04:05.000Z',
        appVersion: '1.0.30',
        sections: {
          openTabs: { tabs: [{ id: 'b', component: 'c', tabComponent: 't', title: 'B', params: {} }], activeTabId: 'b' },
          sidebarWidths: { sidebar: 300, chat: 420 },
        },
      }),
    );
    expect(screen.getByRole('heading', { name: 'Import backup' })).toBeTruthy();
    expect(screen.getByText('1 open tabs')).toBeTruthy();
    fireEvent.click(screen.getByRole('radio', { name: /Replace/ }));
    expect(screen.getByText('discard')).toBeTruthy();
    fireEvent.click(screen.getByRole('radio', { name: /Merge/ }));
    await act(async () => fireEvent.click(screen.getByRole('button', { name: 'Apply' })));
    expect(screen.getByRole('heading', { name: 'Imported 2 items' })).toBeTruthy();
    expect(JSON.parse(localStorage.getItem('vexa:openTabs')!).map((t: { id: string }) => t.id)).toEqual(['a', 'b']);
    expect(localStorage.getItem('vexa:activeTab')).toBe('b');
    expect(localStorage.getItem('vexa:sidebarWidth')).toBe('300');
  });
});
