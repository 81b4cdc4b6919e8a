import { describe, expect, it } from 'vitest';
import { alertPreview, parseAlert, parseQuickAction, quickActionPreview } from './quickActions';

const words = (text: string) => text.split(/\s+/).filter(Boolean);

describe('alert quick action', () => {
  it.each([
    ['AAPL crosses up 200 breakout', { symbol: 'AAPL', operator: 'CROSSES_UP', threshold: 200, message: 'breakout' }],
    ['AAPL > -5', { symbol: 'AAPL', operator: 'GT', message: '-5' }],
    ['tsla >= $1,250.50', { symbol: 'TSLA', operator: 'GT', threshold: 1250.5 }],
    ['nvda pct> -3% gap down', { symbol: 'NVDA', operator: 'CHANGE_GT', threshold: -3, message: 'gap down' }],
    ['spy change < 2', { symbol: 'SPY', operator: 'CHANGE_LT', threshold: 2 }],
    ['btc-usd cross< 60000', { symbol: 'BTC-USD', operator: 'CROSSES_DN', threshold: 60000 }],
    ['eurusd=x crosses-down 1.08 ecb', { symbol: 'EURUSD=X', operator: 'CROSSES_DN', threshold: 1.08, message: 'ecb' }],
    ['AAPL lt soon', { symbol: 'AAPL', operator: 'LT', message: 'soon' }],
    ['AAPL watch the earnings', { symbol: 'AAPL', message: 'watch the earnings' }],
    ['AAPL >', { symbol: 'AAPL', operator: 'GT' }],
    ['$$$ > 5', {}],
    ['', {}],
  ])('/alert %s', (input, expected) => {
    expect(parseAlert(words(input))).toEqual(expected);
  });

  it('keeps at most 200 characters of the memo', () => {
    const memo = 'x'.repeat(300);
    expect(parseAlert(['AAPL', '>', '10', memo]).message).toHaveLength(200);
  });

  it.each([
    [{}, 'Type a symbol after /alert'],
    [{ symbol: 'AAPL' }, 'Set alert AAPL — Pick an operator (>, <, change>…)'],
    [{ symbol: 'AAPL', operator: 'GT' as const }, 'Set alert AAPL > — Type a numeric threshold'],
    [{ symbol: 'AAPL', operator: 'CROSSES_UP' as const, threshold: 200, message: 'breakout' }, 'Set alert AAPL crosses up 200 — breakout'],
    [{ symbol: 'SPY', operator: 'CHANGE_LT' as const, threshold: -2 }, 'Set alert SPY day % < -2'],
  ])('preview of %o', (alert, text) => {
    expect(alertPreview(alert, 'en')).toBe(text);
  });
});

describe('quick actions', () => {
  it.each([
    ['/', { kind: 'help' }],
    ['/?', { kind: 'help' }],
    ['/HELP', { kind: 'help' }],
    ['/wl', { kind: 'watchlist' }],
    ['/template', { kind: 'template' }],
    ['/tpl Crypto', { kind: 'template', templateId: 'crypto' }],
    ['/template ibex', { kind: 'template', templateId: 'ibex' }],
    ['/note', { kind: 'note' }],
    ['/notes about AAPL earnings beat', { kind: 'note', symbol: 'ABOUT', content: 'AAPL earnings beat' }],
    ['/note msft buy the dip', { kind: 'note', symbol: 'MSFT', content: 'buy the dip' }],
    ['/a AAPL > 200', { kind: 'alert', alert: { symbol: 'AAPL', operator: 'GT', threshold: 200 } }],
  ])('%s', (input, expected) => {
    expect(parseQuickAction(input)).toEqual(expected);
  });

  it.each(['/template analyst', '/template PM', 'aapl', '/fa aapl', '/watchlist add'])('%s is left to the search', (input) => {
    expect(parseQuickAction(input)).toBeNull();
  });

  it.each([
    ['/template macro', 'Apply macro template'],
    ['/template ibex', 'Open template picker'],
    ['/note MSFT text', 'Add note for MSFT'],
    ['/watchlist', 'Add to watchlist'],
  ])('%s previews as %s', (input, text) => {
    expect(quickActionPreview(parseQuickAction(input)!, 'en')).toBe(text);
  });

  it('previews in Spanish for a Spanish interface', () => {
    expect(quickActionPreview(parseQuickAction('/alert AAPL crosses up 200')!, 'es')).toBe('Crear alerta AAPL cruza al alza 200');
  });
});
