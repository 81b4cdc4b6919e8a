import { describe, expect, it } from 'vitest';
import { crashReportUrl } from './CrashBoundary';

describe('crashReportUrl', () => {
  it('fills in an encoded title and a capped body on the tracker page', () => {
    const url = new URL(
      crashReportUrl(
        'https://tracker.example.com/new?template=bug',
        'Movers & Shakers',
        { message: `boom ${'x'.repeat(20_000)}`, stack: 'Error: boom' },
        '    at Widget',
        'Agent/1.0',
      ),
    );
    expect(url.origin + url.pathname).toBe('https://tracker.example.com/new');
    expect(url.searchParams.get('template')).toBe('bug');
    expect(url.searchParams.get('title')).toBe(`[dashboard] Widget "Movers & Shakers" crashed: boom ${'x'.repeat(75)}`);
    const body = url.searchParams.get('body') ?? '';
    expect(body.startsWith('**Widget:** Movers & Shakers\n**Error:** boom xxx')).toBe(true);
    expect(body.length).toBe(6000);
    expect(url.searchParams.get('labels')).toBe('bug,dashboard');
  });
});
