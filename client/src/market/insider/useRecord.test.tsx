// @vitest-environment jsdom
// The per-symbol record over a recorded backend: another symbol never shows the last one's figures,
// a failed retry keeps the record it had, and a refusal carries its status for the view to explain.
import { act, cleanup, renderHook, waitFor } from '@testing-library/react';
import { afterEach, describe, expect, it, vi } from 'vitest';
import { backend } from '../../core/api/recordedBackend';

vi.mock('../../core/api/client', () => import('../../core/api/recordedBackend').then((m) => m.recordedClientModule()));

import { ApiError } from '../../core';
import { useRecord } from './useRecord';

const read = (body: unknown) => body as { symbol: string };

afterEach(() => {
  cleanup();
  backend.reset();
});

describe('useRecord', () => {
  it('drops the last symbol’s record when another is asked for, and keeps it through a failed retry', async () => {
    backend.routes.set('GET /r/NVDA', () => ({ symbol: 'NVDA' }));
    backend.routes.set('GET /r/SPY', () => {
      throw new ApiError('GET', '/r/SPY', 400, 'SPY is not a company stock');
    });
    const { result, rerender } = renderHook(({ symbol }) => useRecord(() => `/r/${symbol}`, [symbol], read), { initialProps: { symbol: 'NVDA' } });
    await waitFor(() => expect(result.current.data).toEqual({ symbol: 'NVDA' }));

    rerender({ symbol: 'SPY' });
    expect(result.current.data).toBeNull();
    await waitFor(() => expect(result.current.refusedWith).toBe(400));
    expect(result.current.data).toBeNull();

    rerender({ symbol: 'NVDA' });
    await waitFor(() => expect(result.current.data).toEqual({ symbol: 'NVDA' }));
    backend.routes.set('GET /r/NVDA', () => {
      throw new ApiError('GET', '/r/NVDA', 503);
    });
    act(() => result.current.retry());
    await waitFor(() => expect(result.current.error).not.toBeNull());
    expect(result.current.data).toEqual({ symbol: 'NVDA' });
    expect(result.current.refusedWith).toBeNull();
  });
});
