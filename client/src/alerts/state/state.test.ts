import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import type { AlertRule } from '../model/types';
import { createAlertToastStore } from './alertToasts';
import { createAlertRulesStore } from './createAlertRulesStore';
import { createNotifier, type NotificationFacility } from './notifier';
import { createPriceAlertPoller } from './priceAlertPoller';
import { createRulePoller, RULE_POLL_MS } from './rulePoller';
import { alertRule as rule } from '../model/ruleFixture';

function deferred<T>() {
  let resolve!: (value: T) => void;
  let reject!: (error: unknown) => void;
  const promise = new Promise<T>((res, rej) => ((resolve = res), (reject = rej)));
  return { promise, resolve, reject };
}

function setup(initial: AlertRule[]) {
  const api = {
    rules: vi.fn(async (status?: string): Promise<unknown> => ({ rules: status ? [] : initial })),
    createRule: vi.fn(),
    updateRule: vi.fn(),
    deleteRule: vi.fn(),
  };
  const announced: AlertRule[] = [];
  const store = createAlertRulesStore({ api, announce: (r) => announced.push(r), now: () => 1_700_000_000_000 });
  return { api, store, announced };
}

describe('alert rules store', () => {
  it('drops archived rules on load and sends the create body the routes expect', async () => {
    const { api, store } = setup([rule('a'), rule('gone', { status: 'ARCHIVED' })]);
    await store.getState().load();
    expect(store.getState().rules.map((r) => r.id)).toEqual(['a']);
    const answer = deferred<unknown>();
    api.createRule.mockReturnValueOnce(answer.promise);
    const created = store.getState().create({ symbol: ' msft ', operator: 'LT', threshold: 300, message: '   ' });
    expect(store.getState().rules[0]).toMatchObject({ id: 'tmp-1700000000000', symbol: 'MSFT', message: null, deliverPush: true });
    expect(api.createRule).toHaveBeenCalledWith({ symbol: 'MSFT', operator: 'LT', threshold: 300, deliverPush: true, deliverEmail: false });
    answer.resolve({ rule: rule('srv-1', { symbol: 'MSFT' }) });
    await created;
    expect(store.getState().rules.map((r) => r.id)).toEqual(['srv-1', 'a']);
  });

  it('a failed create leaves no temporary rule and passes the error on', async () => {
    const { api, store } = setup([rule('a')]);
    await store.getState().load();
    api.createRule.mockRejectedValueOnce(new Error('Threshold out of range'));
    await expect(store.getState().create({ symbol: 'X', operator: 'GT', threshold: 1 })).rejects.toThrow('Threshold out of range');
    expect(store.getState().rules.map((r) => r.id)).toEqual(['a']);
  });

  it('a failed edit puts back only its own rule; a poll merged meanwhile stays', async () => {
    const { api, store } = setup([rule('a'), rule('b')]);
    await store.getState().load();
    const patch = deferred<unknown>();
    api.updateRule.mockReturnValueOnce(patch.promise);
    const pausing = store.getState().pause('a');
    expect(store.getState().rules[0].status).toBe('PAUSED');
    api.rules.mockResolvedValueOnce({ rules: [rule('b', { status: 'TRIGGERED', triggerCount: 1 })] });
    await store.getState().pollOnce();
    patch.reject(new Error('offline'));
    await expect(pausing).rejects.toThrow('offline');
    expect(store.getState().rules.map((r) => [r.id, r.status])).toEqual([
      ['a', 'ACTIVE'],
      ['b', 'TRIGGERED'],
    ]);
  });

  it.each([
    ['archive', (s: ReturnType<typeof setup>) => s.api.updateRule],
    ['remove', (s: ReturnType<typeof setup>) => s.api.deleteRule],
  ] as const)('a failed %s brings the rule back in its place', async (op, call) => {
    const s = setup([rule('a'), rule('b'), rule('c')]);
    await s.store.getState().load();
    call(s).mockRejectedValueOnce(new Error('500'));
    const running = s.store.getState()[op]('b');
    expect(s.store.getState().rules.map((r) => r.id)).toEqual(['a', 'c']);
    await expect(running).rejects.toThrow('500');
    expect(s.store.getState().rules.map((r) => r.id)).toEqual(['a', 'b', 'c']);
  });

  it('refuses to edit a rule it does not hold', async () => {
    const { store } = setup([]);
    await expect(store.getState().update('zz', { threshold: 1 })).rejects.toThrow('AlertRule zz not found in store');
  });

  it('announces a rule once per firing: not while held triggered, again after a re-arm', async () => {
    const { api, store, announced } = setup([rule('a')]);
    expect(await store.getState().pollOnce()).toEqual([]);
    expect(api.rules).not.toHaveBeenCalled();
    await store.getState().load();
    const fired = rule('a', { status: 'TRIGGERED', triggerCount: 1 });
    api.rules.mockResolvedValue({ rules: [fired] });
    await store.getState().pollOnce();
    await store.getState().pollOnce();
    expect(announced.map((r) => r.id)).toEqual(['a']);
    expect([...store.getState().unreadTriggeredIds]).toEqual(['a']);
    store.getState().acknowledge('a');
    api.updateRule.mockResolvedValueOnce({ rule: rule('a', { status: 'ACTIVE', triggerCount: 1 }) });
    await store.getState().resume('a');
    api.rules.mockResolvedValue({ rules: [rule('a', { status: 'TRIGGERED', triggerCount: 2 })] });
    await store.getState().pollOnce();
    expect(announced.map((r) => r.triggerCount)).toEqual([1, 2]);
    expect(api.rules).toHaveBeenLastCalledWith('TRIGGERED');
  });

  it('drops answers that arrive after a reset', async () => {
    const { api, store } = setup([]);
    const slow = deferred<unknown>();
    api.rules.mockReturnValueOnce(slow.promise);
    const loading = store.getState().refresh();
    store.getState().reset();
    slow.resolve({ rules: [rule('previous-user')] });
    await loading;
    expect(store.getState()).toMatchObject({ rules: [], isLoaded: false });
  });
});

describe('rule poller', () => {
  beforeEach(() => vi.useFakeTimers());
  afterEach(() => vi.useRealTimers());

  function page() {
    let visible = true;
    let onVisibility = () => {};
    let onFocus = () => {};
    return {
      signals: {
        visible: () => visible,
        watch: (v: () => void, f: () => void) => ((onVisibility = v), (onFocus = f), () => {}),
      },
      hide: () => ((visible = false), onVisibility()),
      show: () => ((visible = true), onVisibility()),
      focus: () => onFocus(),
    };
  }

  it('polls every 30 s while visible, also unfocused; pauses while hidden; polls at once on return', async () => {
    const p = page();
    const pollOnce = vi.fn(async () => []);
    const refresh = vi.fn(async () => {});
    const poller = createRulePoller({ refresh, pollOnce, page: p.signals });
    poller.start();
    poller.start();
    await vi.advanceTimersByTimeAsync(0);
    expect(refresh).toHaveBeenCalledTimes(1);
    await vi.advanceTimersByTimeAsync(RULE_POLL_MS * 2);
    expect(pollOnce).toHaveBeenCalledTimes(2);
    p.hide();
    await vi.advanceTimersByTimeAsync(RULE_POLL_MS * 3);
    expect(pollOnce).toHaveBeenCalledTimes(2);
    p.show();
    expect(pollOnce).toHaveBeenCalledTimes(3);
    await vi.advanceTimersByTimeAsync(RULE_POLL_MS - 1);
    p.focus();
    expect(pollOnce).toHaveBeenCalledTimes(4);
    // The focus restarted the timer: the next poll is 30 s after it, not 1 ms later.
    await vi.advanceTimersByTimeAsync(1);
    expect(pollOnce).toHaveBeenCalledTimes(4);
    await vi.advanceTimersByTimeAsync(RULE_POLL_MS);
    expect(pollOnce).toHaveBeenCalledTimes(5);
    poller.stop();
    p.focus();
    await vi.advanceTimersByTimeAsync(RULE_POLL_MS * 3);
    expect(pollOnce).toHaveBeenCalledTimes(5);
  });
});

describe('price alert poller', () => {
  beforeEach(() => vi.useFakeTimers());
  afterEach(() => vi.useRealTimers());

  it('raises each triggered alert once per user, across restarts, chaining 30 s after each answer', async () => {
    let stored: unknown = null;
    const notified = { read: () => stored, write: (v: unknown) => void (stored = v) };
    const answer = { alerts: [{ id: 'p1', symbol: 'AAPL', assetType: 'stock', condition: 'ABOVE', threshold: 200 }] };
    const fetchUnread = vi.fn(async () => answer);
    const raised: string[] = [];
    const make = () => createPriceAlertPoller({ fetchUnread, raise: (a) => raised.push(a.id), notified });

    const first = make();
    first.start('user-1');
    await vi.advanceTimersByTimeAsync(29_999);
    expect(fetchUnread).not.toHaveBeenCalled();
    await vi.advanceTimersByTimeAsync(1);
    await vi.advanceTimersByTimeAsync(30_000);
    expect(fetchUnread).toHaveBeenCalledTimes(2);
    expect(raised).toEqual(['p1']);
    first.stop();

    const afterRestart = make();
    afterRestart.start('user-1');
    await vi.advanceTimersByTimeAsync(30_000);
    expect(raised).toEqual(['p1']);
    afterRestart.stop();

    const otherUser = make();
    otherUser.start('user-2');
    await vi.advanceTimersByTimeAsync(30_000);
    expect(raised).toEqual(['p1', 'p1']);
    otherUser.stop();
  });

  it('keeps one request in flight and goes on after a failure', async () => {
    const slow = deferred<unknown>();
    const fetchUnread = vi.fn().mockReturnValueOnce(slow.promise).mockRejectedValueOnce(new Error('down')).mockResolvedValue({ alerts: [] });
    const poller = createPriceAlertPoller({ fetchUnread, raise: () => {}, notified: { read: () => null, write: () => {} } });
    poller.start('u');
    await vi.advanceTimersByTimeAsync(120_000);
    expect(fetchUnread).toHaveBeenCalledTimes(1);
    slow.resolve({ alerts: [] });
    await vi.advanceTimersByTimeAsync(60_000);
    expect(fetchUnread).toHaveBeenCalledTimes(3);
    poller.stop();
  });
});

describe('triggered toasts', () => {
  it('shows three at most, drops the oldest, and expires after 8 s', () => {
    let now = 0;
    const store = createAlertToastStore(() => now);
    for (const id of ['a', 'b', 'c', 'd']) store.getState().add(rule(id));
    expect(store.getState().toasts.map((t) => t.rule.id)).toEqual(['b', 'c', 'd']);
    now = 7999;
    store.getState().sweep();
    expect(store.getState().toasts).toHaveLength(3);
    now = 8000;
    store.getState().sweep();
    expect(store.getState().toasts).toHaveLength(0);
  });
});

describe('notification permission', () => {
  function facility(permission: string, answer?: () => Promise<string>) {
    const shown: string[] = [];
    const api: NotificationFacility = {
      permission,
      requestPermission: vi.fn(() => (answer ? answer() : Promise.resolve('granted'))),
      show: (title) => void shown.push(title),
    };
    return { api, shown };
  }

  it.each([
    ['the live grant wins over a stored denial', 'granted', 'denied', undefined, 'granted', true],
    ['a live denial is not asked again', 'denied', 'granted', undefined, 'denied', false],
    ['"default" asks once and keeps the answer', 'default', null, () => Promise.resolve('granted'), 'granted', true],
    ['a refused request counts as denied', 'default', null, () => Promise.reject(new Error('no')), 'denied', false],
    ['an odd answer counts as denied', 'default', null, () => Promise.resolve('maybe'), 'denied', false],
  ])('%s', async (_name, live, stored, answer, expected, shows) => {
    const { api, shown } = facility(live, answer);
    const store = vi.fn();
    const notifier = createNotifier({ facility: () => api, readStored: () => stored, store });
    expect(await notifier.notify('AAPL alert', 'body', () => {})).toBe(shows);
    expect(store).toHaveBeenCalledWith(expected);
    expect(shown).toEqual(shows ? ['AAPL alert'] : []);
    expect(api.requestPermission).toHaveBeenCalledTimes(live === 'default' ? 1 : 0);
  });

  it.each([
    ['denied', 'denied'],
    ['granted', 'granted'],
    [null, 'unsupported'],
    ['garbage', 'unsupported'],
  ])('without a facility, stored %s reads %s', async (stored, expected) => {
    const notifier = createNotifier({ facility: () => null, readStored: () => stored, store: () => {} });
    expect(await notifier.ensurePermission()).toBe(expected);
    expect(await notifier.notify('t', 'b', () => {})).toBe(false);
  });
});
