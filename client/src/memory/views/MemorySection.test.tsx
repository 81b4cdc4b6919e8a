// @vitest-environment jsdom
// The Memory view over a recorded backend: a "/forget" request sent before the view is shown, the
// summed counts of a bulk deletion that partly failed upstream, and the guest's view.
import { act, cleanup, fireEvent, render, screen, within } from '@testing-library/react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { backend } from '../../core/api/recordedBackend';

vi.mock('../../core/api/client', () => import('../../core/api/recordedBackend').then((m) => m.recordedClientModule()));

import { useAuthStore } from '../../account';
import { sendIntent } from '../../workspace';
import { clearHeldIntents, hasHeldIntent } from '../../workspace/events/windowEvents';
import { useMemoryStore } from '../state/useMemoryStore';
import { MemorySection } from './MemorySection';

const FACTS = [
  { id: 'f1', type: 'position', content: 'I hold 50 AAPL', symbols: ['AAPL'], recordedAt: '2026-12-14T09:00:00Z' },
  { id: 'f2', type: 'opinion', content: 'I think AAPL is cheap', symbols: ['AAPL'] },
  { id: 'f3', type: 'decision', content: 'I decided to trim AAPL', symbols: ['AAPL'] },
  { id: 'f4', type: 'context', content: 'Remember AAPL reports soon', symbols: ['AAPL'] },
  { id: 'f5', type: 'goal', content: 'Sell TSLA above 300', symbols: ['TSLA'] },
];

const settle = () => act(async () => {
  await new Promise((resolve) => setTimeout(resolve, 0));
});

beforeEach(() => {
  useAuthStore.setState({ isAuthenticated: true, isGuest: false, user: { id: 'u1', email: 'a@example.test', role: 'USER' } });
  backend.routes.set('GET /memory/facts', () => ({ facts: FACTS }));
});

afterEach(() => {
  cleanup();
  backend.reset();
  useMemoryStore.getState().reset();
  clearHeldIntents();
});

describe('Memory view', () => {
  it('takes a "/forget TSLA" sent before it was shown: "All", the symbol, and the delete dialog', async () => {
    sendIntent('vexa:memory-forget', { symbol: ' tsla ' });
    render(<MemorySection />);
    await settle();
    const dialog = screen.getByRole('dialog');
    expect(dialog.textContent).toContain('Delete matching facts?');
    expect(dialog.textContent).toContain('This will permanently delete 1 fact matching:');
    expect(dialog.textContent).toContain('Symbol: TSLA');
    expect(dialog.textContent).not.toContain('Category:');
    expect(screen.getByRole('button', { name: 'All' }).getAttribute('aria-pressed')).toBe('true');
    expect((screen.getByLabelText('Filter by symbol (e.g. AAPL, MSFT)…') as HTMLInputElement).value).toBe('TSLA');
    expect(hasHeldIntent('vexa:memory-forget')).toBe(false);

    backend.routes.set('DELETE /memory/facts/bulk', () => ({ deleted: 1, attempted: 1 }));
    backend.routes.set('GET /memory/facts', () => ({ facts: FACTS.slice(0, 4) }));
    fireEvent.click(within(dialog).getByRole('button', { name: 'Delete 1' }));
    await settle();
    expect(backend.calls.filter((c) => c.method === 'DELETE')).toEqual([{ method: 'DELETE', path: '/memory/facts/bulk', body: { symbol: 'TSLA' } }]);
    expect(screen.queryByRole('dialog')).toBeNull();
    expect(screen.getByText('No facts match your filter.')).toBeTruthy();
  });

  it('deletes "Insights" for AAPL in three calls and reports what failed upstream', async () => {
    render(<MemorySection />);
    await settle();
    fireEvent.click(screen.getByRole('button', { name: 'Insights' }));
    fireEvent.change(screen.getByLabelText('Filter by symbol (e.g. AAPL, MSFT)…'), { target: { value: 'aapl' } });
    expect(screen.getByTestId('memory-count').textContent).toBe('3 of 5 facts');

    const answers: Record<string, { deleted: number; attempted: number }> = { opinion: { deleted: 1, attempted: 1 }, decision: { deleted: 0, attempted: 1 }, context: { deleted: 1, attempted: 1 } };
    backend.routes.set('DELETE /memory/facts/bulk', (body) => answers[(body as { type: string }).type]);
    backend.routes.set('GET /memory/facts', () => ({ facts: FACTS.filter((f) => f.id !== 'f2' && f.id !== 'f4') }));
    fireEvent.click(screen.getByRole('button', { name: 'Delete 3 matching facts' }));
    const dialog = screen.getByRole('dialog');
    expect(dialog.textContent).toContain('Category: Insights');
    expect(dialog.textContent).toContain('Symbol: AAPL');
    fireEvent.click(within(dialog).getByRole('button', { name: 'Delete 3' }));
    await settle();

    expect(backend.calls.filter((c) => c.method === 'DELETE').map((c) => c.body)).toEqual([
      { type: 'opinion', symbol: 'AAPL' },
      { type: 'decision', symbol: 'AAPL' },
      { type: 'context', symbol: 'AAPL' },
    ]);
    expect(screen.getByTestId('memory-message').textContent).toBe(
      'Deleted 2 of 3 matching facts. Some upstream failures occurred — try again to retry.',
    );
    expect(screen.getAllByTestId('memory-fact').map((li) => li.textContent)).toEqual([expect.stringContaining('I decided to trim AAPL')]);
  });

  it('keeps the previous list and says why when deleting one fact fails', async () => {
    render(<MemorySection />);
    await settle();
    fireEvent.click(screen.getAllByRole('button', { name: 'Forget this fact' })[0]);
    await settle();
    expect(screen.getByTestId('memory-message').textContent).toBe('DELETE /memory/facts/f1: 404');
    expect(screen.getAllByTestId('memory-fact')).toHaveLength(5);
  });

  it('asks a guest to sign in, loads nothing, and leaves a "/forget" waiting', async () => {
    useAuthStore.setState({ isGuest: true });
    sendIntent('vexa:memory-forget', { all: true });
    render(<MemorySection />);
    await settle();
    expect(screen.getByTestId('memory-section').textContent).toContain('Sign in to view and manage what the AI remembers about you.');
    expect(screen.queryByRole('dialog')).toBeNull();
    expect(backend.calls).toEqual([]);
    expect(hasHeldIntent('vexa:memory-forget')).toBe(true);
  });
});
