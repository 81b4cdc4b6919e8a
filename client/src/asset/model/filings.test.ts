import { describe, expect, it } from 'vitest';
import { filingDescription, filingRows, filingUrl, type Filing } from './filings';
import { annualisedVolatility, performanceRows } from './performance';

const f = (form: string, filedDate = '2026-11-01'): Filing => ({ form, filedDate });

describe('filing rows', () => {
  it('folds runs of more than two Form 4 filings and keeps shorter runs', () => {
    const rows = filingRows([f('4'), f('4'), f('4'), f('4'), f('4'), f('10-Q'), f('4'), f('4'), f('8-K')]);
    expect(rows.map((r) => (r.kind === 'insiderRun' ? `run:${r.filings.length}` : r.filing.form))).toEqual(['run:5', '10-Q', '4', '4', '8-K']);
  });

  it('looks at the first 12 filings only', () => {
    expect(filingRows(Array.from({ length: 20 }, () => f('8-K')))).toHaveLength(12);
  });

  it.each([
    [{ form: '10-K', description: 'Annual report for fiscal 2026' }, 'Annual report for fiscal 2026'],
    [{ form: '10-K', description: '10-K' }, 'Annual Report'],
    [{ form: '8-K', description: 'abc' }, 'Current Report'],
    [{ form: 'N-PX' }, 'N-PX'],
  ])('description of %j', (filing, text) => {
    expect(filingDescription(filing)).toBe(text);
  });

  it.each([
    [
      'company folder → index page',
      { form: '10-K', accessionNo: '0000320193-26-000100', fileUrl: 'https://www.sec.gov/Archives/edgar/data/320193/000032019326000100/aapl.htm' },
      'https://www.sec.gov/Archives/edgar/data/320193/000032019326000100/0000320193-26-000100-index.htm',
    ],
    [
      'odd parts are encoded',
      { form: '4', accessionNo: 'a b#c', fileUrl: 'https://data.sec.gov/x/data/1 2/f?o/doc' },
      'https://www.sec.gov/Archives/edgar/data/1%202/f%3Fo/a%20b%23c-index.htm',
    ],
    ['no /data/ → the file on the main host', { form: '4', fileUrl: 'https://data.sec.gov/cgi-bin/browse?x=1' }, 'https://www.sec.gov/cgi-bin/browse?x=1'],
    ['script addresses are refused', { form: '4', fileUrl: 'javascript:alert(1)' }, null],
    ['no address', { form: '4' }, null],
  ])('%s', (_name, filing, url) => {
    expect(filingUrl(filing)).toBe(url);
  });
});

describe('performance', () => {
  const DAY = 86_400;
  const bars = (count: number) =>
    Array.from({ length: count }, (_, i) => ({ time: 1_000_000 + i * DAY, open: 100 + i, high: 102 + i, low: 99 + i, close: 101 + i * (i % 2 ? 1.01 : 0.99) }));

  it('has no volatility with fewer than 20 bars', () => {
    expect(annualisedVolatility(bars(10))).toBeNull();
    expect(annualisedVolatility(bars(20))).toBeGreaterThan(0);
  });

  it('measures each window from its first open and sorts unsorted, duplicated bars first', () => {
    const sorted = bars(40);
    const shuffled = [...sorted].reverse().concat(sorted.slice(0, 3));
    const rows = performanceRows(shuffled, 150);
    const week = rows.find((r) => r.label === '1W');
    // The last 7 days back from bar 39 hold bars 32..39.
    expect(week?.change).toBeCloseTo(((150 - 132) / 132) * 100, 6);
    expect(week?.high).toBe(141);
    expect(week?.low).toBe(131);
    expect(rows.find((r) => r.label === 'All')?.change).toBeCloseTo(50, 6);
  });

  it('shows nothing for a window with fewer than two bars', () => {
    expect(performanceRows(bars(1), 100)).toEqual([
      { label: '1W', change: null, high: null, low: null },
      { label: '1M', change: null, high: null, low: null },
      { label: '3M', change: null, high: null, low: null },
      { label: 'All', change: null, high: null, low: null },
    ]);
  });
});
