import { describe, expect, it } from 'vitest';
import { cardPosition } from './cardPosition';
import { shortWidgetName, widgetSummary } from './widgetNames';

const viewport = { width: 1000, height: 800 };
const card = { width: 300, height: 150 };

describe('tour card position', () => {
  it.each([
    ['no anchor is centred', null, 'right', { left: 350, top: 325, centred: true }],
    ['an anchor without size is centred', { left: 10, top: 10, width: 0, height: 0 }, 'right', { left: 350, top: 325, centred: true }],
    ['right of its anchor', { left: 10, top: 100, width: 200, height: 28 }, 'right', { left: 222, top: 100, centred: false }],
    ['left when the right has no room', { left: 800, top: 100, width: 150, height: 28 }, 'right', { left: 488, top: 100, centred: false }],
    ['above its anchor', { left: 100, top: 600, width: 200, height: 40 }, 'top', { left: 100, top: 438, centred: false }],
    ['below when there is no room above', { left: 100, top: 20, width: 200, height: 40 }, 'top', { left: 100, top: 72, centred: false }],
    ['kept inside the window', { left: 900, top: 780, width: 90, height: 10 }, 'bottom', { left: 692, top: 618, centred: false }],
  ] as const)('%s', (_name, anchor, placement, expected) => {
    expect(cardPosition(anchor, placement, card, viewport)).toEqual(expected);
  });

  it('a window smaller than the card still puts the card at the margin', () => {
    expect(cardPosition(null, 'center', card, { width: 200, height: 100 })).toEqual({ left: 8, top: 8, centred: true });
  });
});

describe('desk card widget names', () => {
  it.each([
    ['macro-dashboard', 'en', 'Macro pulse'],
    ['fomc-countdown', 'es', 'Eventos de la Fed'],
    ['insider-activity', 'en', 'insider activity'],
  ] as const)('%s in %s', (id, language, expected) => {
    expect(shortWidgetName(id, language)).toBe(expected);
  });

  it('lists the first six and counts the rest', () => {
    expect(widgetSummary(['news', 'crypto', 'movers', 'sectors', 'earnings', 'indices', 'stocks', 'watchlist'], 'en')).toEqual({
      names: ['News', 'Crypto majors', 'Movers', 'Sectors', 'Earnings', 'Index ETFs'],
      rest: 2,
    });
  });
});
