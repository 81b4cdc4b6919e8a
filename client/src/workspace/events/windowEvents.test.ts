// @vitest-environment jsdom
import { afterEach, describe, expect, it, vi } from 'vitest';
import { clearHeldIntents, hasHeldIntent, INTENT_HOLD_MS, onWindowEvent, sendIntent, sendWindowEvent } from './windowEvents';

const flush = () => new Promise((resolve) => setTimeout(resolve, 0));

afterEach(() => {
  clearHeldIntents();
  vi.useRealTimers();
});

describe('window events', () => {
  it('hands only the payload to every listener registered at that moment', () => {
    const a = vi.fn();
    const b = vi.fn();
    const offA = onWindowEvent('vexa:focus-widget', a);
    const offB = onWindowEvent('vexa:focus-widget', b);
    sendWindowEvent('vexa:focus-widget', { widget: 'movers' });
    offA();
    sendWindowEvent('vexa:focus-widget', { widget: 'indices' });
    offB();
    expect(a.mock.calls).toEqual([[{ widget: 'movers' }]]);
    expect(b.mock.calls).toEqual([[{ widget: 'movers' }], [{ widget: 'indices' }]]);
  });

  it('loses a plain event sent while nobody listens', async () => {
    sendWindowEvent('vexa:focus-search');
    const late = vi.fn();
    const off = onWindowEvent('vexa:focus-search', late);
    await flush();
    off();
    expect(late).not.toHaveBeenCalled();
  });
});

describe('intents for views that mount later', () => {
  it('goes once to the first receiver that registers', async () => {
    sendIntent('vexa:memory-forget', { symbol: 'AAPL' });
    expect(hasHeldIntent('vexa:memory-forget')).toBe(true);
    const first = vi.fn();
    const second = vi.fn();
    const offFirst = onWindowEvent('vexa:memory-forget', first);
    await flush();
    const offSecond = onWindowEvent('vexa:memory-forget', second);
    await flush();
    offFirst();
    offSecond();
    expect(first.mock.calls).toEqual([[{ symbol: 'AAPL' }]]);
    expect(second).not.toHaveBeenCalled();
  });

  it('is not held when a receiver takes it at once, and stays held while receivers decline it', async () => {
    const off = onWindowEvent('vexa:open-asset-notes', ({ delivered }) => (delivered ? false : undefined));
    sendIntent('vexa:open-asset-notes', { symbol: 'MSFT' });
    expect(hasHeldIntent('vexa:open-asset-notes')).toBe(false);
    sendIntent('vexa:open-asset-notes', { symbol: 'MSFT', content: 'note', delivered: true });
    expect(hasHeldIntent('vexa:open-asset-notes')).toBe(true);
    const editor = vi.fn();
    const offEditor = onWindowEvent('vexa:open-asset-notes', editor);
    await flush();
    expect(editor).toHaveBeenCalledWith({ symbol: 'MSFT', content: 'note', delivered: true });
    expect(hasHeldIntent('vexa:open-asset-notes')).toBe(false);
    off();
    offEditor();
  });

  it('expires after a short while', async () => {
    vi.useFakeTimers({ toFake: ['Date'] });
    sendIntent('vexa:open-insider-history', { name: 'Jane Doe' });
    vi.setSystemTime(Date.now() + INTENT_HOLD_MS + 1);
    const late = vi.fn();
    const off = onWindowEvent('vexa:open-insider-history', late);
    await flush();
    off();
    expect(late).not.toHaveBeenCalled();
  });

  it('keeps only the newest intent of a name', async () => {
    sendIntent('vexa:focus-widget', { widget: 'movers' });
    sendIntent('vexa:focus-widget', { widget: 'indices' });
    const late = vi.fn();
    const off = onWindowEvent('vexa:focus-widget', late);
    await flush();
    off();
    expect(late.mock.calls).toEqual([[{ widget: 'indices' }]]);
  });
});
