import { describe, expect, it, vi } from 'vitest';
import { ApiError } from '../../core';
import { ACCESS_TTL_MS, decideAccess, type AccessRecord } from './access';

function memory(initial: unknown = null) {
  let held = initial;
  const writes: AccessRecord[] = [];
  return {
    writes,
    storage: {
      read: () => held,
      write: (record: AccessRecord) => {
        held = record;
        writes.push(record);
      },
    },
  };
}

const admin = { id: 'u1', role: 'ADMIN' };
const T0 = 1_000_000;

describe('decideAccess', () => {
  it.each([
    ['the server answers', () => Promise.resolve([]), true, true],
    ['403', () => Promise.reject(new ApiError('GET', '/bot/portfolios', 403)), false, true],
    ['404', () => Promise.reject(new ApiError('GET', '/bot/portfolios', 404)), false, true],
    ['500 leaves it open', () => Promise.reject(new ApiError('GET', '/bot/portfolios', 500)), null, false],
    ['a network failure leaves it open', () => Promise.reject(new TypeError('Failed to fetch')), null, false],
  ])('for an administrator when %s', async (_name, probe, expected, recorded) => {
    const m = memory();
    expect(await decideAccess(admin, () => T0, m.storage, probe)).toBe(expected);
    expect(m.writes).toEqual(recorded ? [{ canAccess: expected, checkedAt: T0, userId: 'u1' }] : []);
  });

  it('reuses a record of the same user for 15 minutes, then asks again', async () => {
    const m = memory({ canAccess: false, checkedAt: T0, userId: 'u1' });
    const probe = vi.fn(() => Promise.resolve([]));
    expect(await decideAccess(admin, () => T0 + ACCESS_TTL_MS - 1, m.storage, probe)).toBe(false);
    expect(probe).not.toHaveBeenCalled();
    expect(await decideAccess(admin, () => T0 + ACCESS_TTL_MS, m.storage, probe)).toBe(true);
    expect(probe).toHaveBeenCalledTimes(1);
  });

  it("ignores another user's record", async () => {
    const m = memory({ canAccess: true, checkedAt: T0, userId: 'someone-else' });
    const probe = vi.fn(() => Promise.reject(new ApiError('GET', '/bot/portfolios', 403)));
    expect(await decideAccess(admin, () => T0, m.storage, probe)).toBe(false);
    expect(probe).toHaveBeenCalledTimes(1);
  });

  it.each([
    ['signed out', null, false],
    ['a guest', { id: 'g', role: 'GUEST' }, false],
    ['a user (recorded)', { id: 'u2', role: 'USER' }, true],
  ])('denies %s without asking the server', async (_name, user, recorded) => {
    const m = memory();
    const probe = vi.fn(() => Promise.resolve([]));
    expect(await decideAccess(user, () => T0, m.storage, probe)).toBe(false);
    expect(probe).not.toHaveBeenCalled();
    expect(m.writes.length).toBe(recorded ? 1 : 0);
  });
});
