import { describe, expect, it } from 'vitest';
import { ApiError } from '../../core';
import {
  briefErrorText,
  briefMarkdown,
  cleanText,
  discussPrompt,
  emptyStatus,
  enableChange,
  kindFlags,
  readBrief,
  readConfig,
} from './brief';

describe('brief status texts', () => {
  it.each([
    [new ApiError('GET', '/briefing/morning/latest', 401), true, 'Your session expired. Please sign in again.'],
    [new ApiError('POST', '/briefing/morning/generate?type=morning', 400), true, 'Add at least one asset to your watchlist to generate Morning Brief.'],
    [new ApiError('GET', '/briefing/morning/latest', 500), true, 'Temporary server error. Please try again in a few minutes.'],
    [new ApiError('GET', '/briefing/morning/latest', 503), true, 'Temporary server error. Please try again in a few minutes.'],
    [new ApiError('GET', '/briefing/morning/latest', 404), true, 'Morning Brief not available right now.'],
    [new Error('No internet connection'), true, 'No internet connection.'],
    [new TypeError('Failed to fetch'), true, 'No internet connection.'],
    [new Error('boom'), false, 'No internet connection.'],
    [new Error('boom'), true, 'Morning Brief not available right now.'],
  ])('%s (online %s) → "%s"', (error, online, text) => {
    expect(briefErrorText(error, online).en).toBe(text);
  });

  it.each([
    [{ briefingTime: '06:30', briefingTimezone: 'America/New_York', briefingTypes: ['morning'] }, 'Enabled. It will generate automatically at 06:30 America/New_York.'],
    [{ briefingTypes: ['morning'] }, 'Enabled. It will generate automatically at 07:00 Asia/Tokyo.'],
    [{ briefingTypes: [], briefingEnabled: true }, 'Enabled. It will generate automatically at 07:00 Asia/Tokyo.'],
    [{ briefingEnabled: true }, 'Enabled. It will generate automatically at 07:00 Asia/Tokyo.'],
    [{ briefingTypes: ['weekly'], briefingEnabled: true }, 'Morning Brief is not enabled yet.'],
    [{ briefingTypes: [] }, 'Morning Brief is not enabled yet.'],
  ])('an empty brief with %j says "%s"', (answer, text) => {
    const status = emptyStatus(readConfig(answer), 'Asia/Tokyo');
    expect(status.text.en.replace('{time}', status.values?.time ?? '').replace('{zone}', status.values?.zone ?? '')).toBe(text);
  });
});

describe('brief settings', () => {
  it.each([
    [{ briefingTypes: ['premarket', 'weekly'] }, { morning: false, premarket: true, postclose: false, weekly: true }],
    [{ briefingTypes: [], briefingEnabled: true }, { morning: true, premarket: false, postclose: false, weekly: false }],
    [{ briefingTypes: ['postclose'], briefingEnabled: true }, { morning: false, premarket: false, postclose: true, weekly: false }],
    [{}, { morning: false, premarket: false, postclose: false, weekly: false }],
  ])('%j switches %j', (answer, flags) => {
    expect(kindFlags(readConfig(answer))).toEqual(flags);
  });

  it('"Enable" keeps the configured time, zone and kinds, else the defaults and this computer\'s zone', () => {
    expect(enableChange(readConfig({ briefingTime: '08:15', briefingTimezone: 'Europe/Paris', briefingTypes: ['weekly'] }), 'es', 'Asia/Tokyo')).toEqual({
      time: '08:15',
      timezone: 'Europe/Paris',
      locale: 'es',
      channels: ['push'],
      enabled: { morning: true, premarket: false, postclose: false, weekly: true },
    });
    expect(enableChange(null, 'en', 'Asia/Tokyo')).toMatchObject({ time: '07:00', timezone: 'Asia/Tokyo', locale: 'en' });
    expect(enableChange(readConfig({}), 'en', null).timezone).toBe('Europe/Madrid');
  });
});

describe('brief content', () => {
  it.each([
    ['  Markets calm ', 'Markets calm'],
    ['null', ''],
    [' UNDEFINED ', ''],
    ['Yield at null today', 'Yield at unavailable today'],
    ['nullable is a word', 'nullable is a word'],
    [42, ''],
  ])('cleans %j to %j', (raw, text) => {
    expect(cleanText(raw)).toBe(text);
  });

  it('drops empty and non-text entries and writes the structured parts as markdown', () => {
    const brief = readBrief({
      title: 'Tuesday setup',
      summary: 'null',
      bullets: ['AAPL +1.2%', null, ' ', 'MSFT at null'],
      whatToWatch: ['CPI at 08:30'],
      createdAt: '2026-12-15T07:00:00Z',
    });
    expect(brief).toMatchObject({ empty: false, body: '', summary: '', bullets: ['AAPL +1.2%', 'MSFT at unavailable'], generatedAt: '2026-12-15T07:00:00Z' });
    expect(briefMarkdown(brief, 'en')).toBe('## Tuesday setup\n\n### Key points\n- AAPL +1.2%\n- MSFT at unavailable\n\n### What to watch\n- CPI at 08:30');
  });

  it('hands the chat the body cut to 1200 characters between the opening line and the question', () => {
    const prompt = discussPrompt(readBrief({ body: `  ${'x'.repeat(1500)}` }), 'en');
    expect(prompt).toBe(`Here is my Morning Brief for today:\n${'x'.repeat(1200)}\nWhat are the practical implications and what should I watch this session?`);
    expect(discussPrompt(readBrief({ content: 'Hola' }), 'es')).toBe(
      'Este es mi resumen matinal de hoy:\nHola\n¿Cuáles son las implicaciones prácticas y qué debería vigilar en esta sesión?',
    );
  });
});
