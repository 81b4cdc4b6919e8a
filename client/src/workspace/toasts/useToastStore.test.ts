import { describe, expect, it } from 'vitest';
import { TOAST_TTL_MS, useToastStore } from './useToastStore';

describe('toasts', () => {
  it('shows three at most, a fourth pushing out the oldest at once, each for its time', () => {
    const s = () => useToastStore.getState();
    s().push({ kind: 'info', message: 'one' }, 0);
    s().push({ kind: 'success', message: 'two', ttl: 10_000 }, 0);
    s().push({ kind: 'error', message: 'three', ttl: -5 }, 0);
    s().push({ kind: 'warn', message: 'four' }, 0);
    expect(s().toasts.map((t) => t.message)).toEqual(['two', 'three', 'four']);
    expect(s().toasts.map((t) => t.expiresAt)).toEqual([10_000, TOAST_TTL_MS, TOAST_TTL_MS]);
    s().sweep(TOAST_TTL_MS);
    expect(s().toasts.map((t) => t.message)).toEqual(['two']);
    s().dismiss(s().toasts[0].id);
    expect(s().toasts).toEqual([]);
  });
});
