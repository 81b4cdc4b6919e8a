// @vitest-environment jsdom
import { afterEach, beforeEach, describe, expect, it, vi, type MockInstance } from 'vitest';
import { setHostBridgeForTesting } from '../../core/host';
import { createFakeBridge } from '../../core/host/testing/fakeBridge';
import { openOutsideLink, safeOutsideUrl } from './outsideLink';

describe('safeOutsideUrl', () => {
  it.each([
    ['https://example.com/a?b=1#c', {}, 'https://example.com/a?b=1#c'],
    ['  http://Example.COM  ', {}, 'http://example.com/'],
    ['HTTPS://example.com', {}, 'https://example.com/'],
    ['javascript:alert(1)', {}, null],
    ['JaVaScRiPt:alert(1)', { mailto: true, tel: true }, null],
    [' javascript:alert(1)', {}, null],
    ['data:text/html,<script>alert(1)</script>', {}, null],
    ['vbscript:msgbox', {}, null],
    ['file:///etc/passwd', {}, null],
    ['vexa://open?x=1', {}, null],
    ['blob:https://example.com/uuid', {}, null],
    ['//example.com/path', {}, null],
    ['/relative/path', {}, null],
    ['#anchor', {}, null],
    ['http://', {}, null],
    ['not a url', {}, null],
    ['', {}, null],
    [undefined, {}, null],
    [42, {}, null],
    ['mailto:support@example.com', {}, null],
    ['mailto:support@example.com', { mailto: true }, 'mailto:support@example.com'],
    ['mailto:?subject=hi', { mailto: true }, null],
    ['tel:+1-555-0100', {}, null],
    ['tel:+1-555-0100', { tel: true }, 'tel:+1-555-0100'],
    ['tel:javascript:alert(1)', { tel: true }, null],
    ['mailto:support@example.com', { tel: true }, null],
  ] as const)('%j with %j → %j', (input, options, expected) => {
    expect(safeOutsideUrl(input, options)).toBe(expected);
  });
});

describe('openOutsideLink', () => {
  let open: MockInstance<typeof window.open>;
  beforeEach(() => {
    open = vi.spyOn(window, 'open').mockReturnValue(null);
    vi.spyOn(console, 'warn').mockImplementation(() => undefined);
  });
  afterEach(() => setHostBridgeForTesting(undefined));

  it('opens through the host opener inside the host, never in a page window', async () => {
    const bridge = createFakeBridge({ 'plugin:opener|open_url': () => undefined });
    setHostBridgeForTesting(bridge);
    await expect(openOutsideLink('https://example.com/news?id=1')).resolves.toBe(true);
    expect(bridge.calls).toEqual([{ command: 'plugin:opener|open_url', args: { url: 'https://example.com/news?id=1' } }]);
    expect(open).not.toHaveBeenCalled();
  });

  it('gives up without a fallback when the host refuses', async () => {
    const bridge = createFakeBridge({
      'plugin:opener|open_url': () => {
        throw new Error('not allowed');
      },
    });
    setHostBridgeForTesting(bridge);
    await expect(openOutsideLink('https://example.com')).resolves.toBe(false);
    expect(open).not.toHaveBeenCalled();
  });

  it('opens a new top-level tab without an opener in a browser', async () => {
    setHostBridgeForTesting(null);
    await expect(openOutsideLink('https://example.com/x')).resolves.toBe(true);
    expect(open).toHaveBeenCalledWith('https://example.com/x', '_blank', 'noopener,noreferrer');
  });

  it.each([
    ['host', () => createFakeBridge({ 'plugin:opener|open_url': () => undefined })],
    ['browser', () => null],
  ])('refuses a script address in the %s and logs it', async (_where, bridge) => {
    const installed = bridge();
    setHostBridgeForTesting(installed);
    await expect(openOutsideLink('javascript:alert(document.domain)')).resolves.toBe(false);
    await expect(openOutsideLink('mailto:a@example.com')).resolves.toBe(false);
    expect(open).not.toHaveBeenCalled();
    expect(installed?.calls ?? []).toEqual([]);
    expect(console.warn).toHaveBeenCalled();
  });

  it('opens mailto and tel only where the caller allows them', async () => {
    setHostBridgeForTesting(null);
    await expect(openOutsideLink('mailto:support@example.com', { mailto: true })).resolves.toBe(true);
    await expect(openOutsideLink('tel:+15550100', { tel: true })).resolves.toBe(true);
    expect(open.mock.calls.map((call) => call[0])).toEqual(['mailto:support@example.com', 'tel:+15550100']);
  });
});
