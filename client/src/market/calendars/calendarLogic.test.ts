import { describe, expect, it } from 'vitest';
import { daysUntilLocal, daysUntilNewYork, daysUntilUtc } from './calendarDates';
import { dayGroups } from './earningsDays';
import { effectiveImportance, meetingCountdown, NO_FOMC_MEETINGS, readEvents, readFomcSchedule, upcomingHighImpact } from './events';
import { fearGreedLabel, gaugePercent, marketCapText, readCryptoSentiment } from './fearGreed';
import { priceRange, readDividends, readIpos } from './listings';
import { filingDelay, filterTrades, mergeTrades, readTrades } from './politicians';
import { categoryOfQuestion, eventPageUrl, readPredictionMarkets } from './predictions';
import { readReports } from '../earnings/earningsLogic';

describe('economic event importance', () => {
  it.each([
    ['Initial Jobless Claims', 'low', 'low'],
    ['Core PCE Price Index', undefined, 'high'],
    ['CPI (YoY)', 'low', 'high'],
    ['Nonfarm Payrolls', 'bogus', 'high'],
    ['Housing Starts', undefined, 'medium'],
    ['University of Michigan Sentiment', 'low', 'medium'],
    ['Crude Oil Inventories', undefined, 'low'],
    ['Beige Book', 'medium', 'medium'],
    ['Beige Book', 'HIGH', 'high'],
  ])('%s rated %s reads %s', (name, importance, expected) => {
    const [event] = readEvents([{ date: '2026-12-16', name, importance }]);
    expect(effectiveImportance(event)).toBe(expected);
  });
});

describe('day counts', () => {
  // 03:00 UTC on the 16th is still the 15th in New York.
  const now = Date.parse('2026-12-16T03:00:00Z');
  it.each([
    ['2026-12-15', 0],
    ['2026-12-16', 1],
    ['2026-12-16T13:30:00Z', 1],
    ['2026-12-14', -1],
    ['not a date', null],
  ])('New York days until %s: %s', (date, days) => expect(daysUntilNewYork(date, now)).toBe(days));

  it('counts meetings by UTC dates and never below zero', () => {
    expect(daysUntilUtc('2026-12-20', now)).toBe(4);
    expect(daysUntilUtc('2026-12-01', now)).toBe(0);
    expect(meetingCountdown({ date: '2026-12-01', type: '' }, now)).toEqual({ days: 0, past: true });
    expect(daysUntilLocal('2027-03-20', Date.parse('2026-12-16T12:00:00Z'))).toBe(94);
  });

  it('keeps only backend-rated high releases from today on, soonest first', () => {
    const events = readEvents([
      { date: '2026-12-18', name: 'GDP', importance: 'high' },
      { date: '2026-12-14', name: 'CPI', importance: 'high' },
      { date: '2026-12-15', name: 'Retail Sales', importance: 'high' },
      { date: '2026-12-15', name: 'PPI', importance: 'low' },
    ]);
    expect(upcomingHighImpact(events, now).map((u) => [u.event.name, u.days])).toEqual([
      ['Retail Sales', 0],
      ['GDP', 3],
    ]);
  });
});

describe('FOMC schedule', () => {
  it.each([[{}], [{ nextMeeting: null, upcoming: [] }], [{ nextMeeting: { date: 'soon' } }], ['text'], [null]])('%j fails with the no-meeting text', (body) => {
    expect(() => readFomcSchedule(body)).toThrow(NO_FOMC_MEETINGS);
  });
  it('reads the meeting, the rate and drops unreadable upcoming entries', () => {
    const s = readFomcSchedule({ nextMeeting: { date: '2027-01-27', type: 'FOMC Meeting' }, upcoming: [{ date: '2027-01-27' }, { date: 7 }], currentRate: '2.75% - 3.00%' });
    expect(s).toEqual({ nextMeeting: { date: '2027-01-27', type: 'FOMC Meeting' }, upcoming: [{ date: '2027-01-27', type: '' }], currentRate: '2.75% - 3.00%' });
  });
});

describe('IPOs and dividends', () => {
  it('orders dated offerings first and writes the price range', () => {
    const ipos = readIpos({ ipos: [{ symbol: 'B', expectedDate: '' }, { symbol: 'C', expectedDate: '2026-12-20' }, { companyName: 'A Co', expectedDate: '2026-12-18', sharesOffered: '5' }, 'junk'] });
    expect(ipos.map((i) => i.symbol ?? i.company)).toEqual(['A Co', 'C', 'B']);
    expect(ipos[0].shares).toBe(5);
    expect([priceRange(24, 26), priceRange(null, 26), priceRange(null, null)]).toEqual(['$24.00 - $26.00', '$26.00', 'TBD']);
  });

  it('leaves out share classes, odd symbols and dates beyond 90 days', () => {
    const now = Date.parse('2026-12-16T12:00:00Z');
    const list = readDividends(
      {
        dividends: [
          { symbol: 'BRK.B', exDate: '2026-12-20' },
          { symbol: 'BF-B', exDate: '2026-12-20' },
          { symbol: 'ABC/D', exDate: '2026-12-20' },
          { symbol: 'GOOGLE', exDate: '2026-12-20' },
          { symbol: 'FAR', exDate: '2027-04-15' },
          { symbol: 'ko', exDate: '2026-12-20', paymentDate: '2027-01-02', yield: '3.1' },
          { symbol: 'PAST', exDate: '2026-12-01', amount: 'x' },
        ],
      },
      now,
    );
    expect(list.map((d) => [d.symbol, d.amount, d.payDate, d.yield])).toEqual([
      ['KO', 0, '2027-01-02', 3.1],
      ['PAST', 0, null, null],
    ]);
  });
});

describe('prediction markets', () => {
  it.each([
    ['Will the Fed cut rates in March?', 'finance'],
    ['Will Federer win Wimbledon?', 'other'],
    ['Will the S&P 500 close above 7,100?', 'finance'],
    ['Will AAPL close at $250?', 'finance'],
    ['Stocks to rally in Q1?', 'finance'],
    ['Will BTC reach $150k?', 'crypto'],
    ['Cryptocurrency bill passes?', 'crypto'],
    ['Will the tokenomics change?', 'other'],
    ['Presidential debate in October?', 'politics'],
    ['Will Iran sign a deal?', 'politics'],
    ['Iranian elections held?', 'other'],
    ['Will it rain in Paris?', 'other'],
  ])('%s is %s', (question, category) => expect(categoryOfQuestion(question)).toBe(category));

  it('reads prices, falls back to even odds, sorts by volume and prefers the backend category', () => {
    const markets = readPredictionMarkets([
      { id: 1, question: 'Will Bitcoin hit 1M?', outcomePrices: 'not json', volume: '10', slug: 'btc-1m' },
      { id: 2, question: 'Will Trump visit?', outcomePrices: '["0.25"]', volume: '300.5', _category: 'finance', events: [{ slug: 'a b/c' }] },
      { id: 3, question: 'Q', outcomePrices: '["0.7","0.2"]', volume: 'lots' },
      { question: '' },
    ]);
    expect(markets.map((m) => [m.id, m.yes, m.no, m.volume, m.category])).toEqual([
      ['2', 0.25, 0.75, 300.5, 'finance'],
      ['1', 0.5, 0.5, 10, 'crypto'],
      ['3', 0.7, 0.2, 0, 'other'],
    ]);
    expect(eventPageUrl(markets[0].eventSlug)).toBe('https://polymarket.com/event/a%20b%2Fc');
    expect(eventPageUrl(markets[1].eventSlug)).toBe('https://polymarket.com/event/btc-1m');
  });
});

describe('politician trades', () => {
  const trade = (politician: string, ticker: string, transactionDate: string, disclosureDate = transactionDate, party = 'Democrat') =>
    ({ politician, ticker, transactionDate, disclosureDate, party, chamber: 'House', type: 'Purchase' });

  it('merges lists without repeats, newest first, and filters on name, ticker, party or chamber', () => {
    const merged = mergeTrades([
      readTrades([trade('Ann', 'AAPL', '2026-11-01'), trade('Bob', 'MSFT', '2026-11-03', undefined, 'Republican')]),
      readTrades([trade('Ann', 'AAPL', '2026-11-01'), trade('Ann', 'AAPL', '2026-11-02'), { ticker: 'X' }]),
    ]);
    expect(merged.map((t) => `${t.politician} ${t.transactionDate}`)).toEqual(['Bob 2026-11-03', 'Ann 2026-11-02', 'Ann 2026-11-01']);
    expect(filterTrades(merged, 'republ').map((t) => t.politician)).toEqual(['Bob']);
    expect(filterTrades(merged, 'aapl')).toHaveLength(2);
    expect(filterTrades(merged, 'house')).toHaveLength(3);
  });

  it.each([
    ['2026-11-01', '2026-11-16', 15, 'prompt'],
    ['2026-11-01', '2026-12-01', 30, 'late'],
    ['2026-11-01', '2026-12-16', 45, 'late'],
    ['2026-11-01', '2026-12-17', 46, 'overdue'],
  ])('traded %s, disclosed %s: %s days, %s', (from, to, days, band) => {
    expect(filingDelay({ transactionDate: from, disclosureDate: to })).toEqual({ days, band });
  });
});

describe('crypto fear and greed', () => {
  it.each([
    [25, 'extremeFear'],
    [26, 'fear'],
    [45, 'fear'],
    [55, 'neutral'],
    [75, 'greed'],
    [76, 'extremeGreed'],
  ])('%s reads %s', (value, label) => expect(fearGreedLabel(value)).toBe(label));

  it('reads the index as a number or an object, 50 when missing, and bounds the marker', () => {
    expect(readCryptoSentiment({ fearGreedIndex: { value: '12' } }).index).toBe(12);
    expect(readCryptoSentiment({ fearGreedIndex: 80 }).index).toBe(80);
    expect(readCryptoSentiment({}).index).toBe(50);
    expect([gaugePercent(0), gaugePercent(100), gaugePercent(40)]).toEqual([2, 98, 40]);
    expect([marketCapText(3.66447e12), marketCapText(8.124e11), marketCapText(5_100_000), marketCapText(12345)]).toEqual(['$3.66T', '$812.40B', '$5.10M', '$12,345']);
  });
});

describe('earnings widget days', () => {
  it('puts estimates first, then before-open, after-close, others, then symbols, and cuts the day', () => {
    const reports = readReports([
      { symbol: 'ZZZ', date: '2026-12-16', time: 'After Market Close', epsEstimate: 1 },
      { symbol: 'AAA', date: '2026-12-16', time: 'During', epsEstimate: null },
      { symbol: 'MMM', date: '2026-12-16', time: 'Before Market Open', epsEstimate: 2 },
      { symbol: 'BBB', date: '2026-12-16', time: 'Before Market Open', epsEstimate: null },
      { symbol: 'CCC', date: '2026-12-15', time: '', epsEstimate: 1 },
    ]);
    const groups = dayGroups(reports, 3);
    expect(groups.map((g) => [g.date, g.rows.map((r) => r.symbol), g.more])).toEqual([
      ['2026-12-15', ['CCC'], 0],
      ['2026-12-16', ['MMM', 'ZZZ', 'BBB'], 1],
    ]);
  });
});
