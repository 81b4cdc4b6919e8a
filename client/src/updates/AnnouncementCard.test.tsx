// @vitest-environment jsdom
import { cleanup, fireEvent, render, screen } from '@testing-library/react';
import { afterEach, beforeAll, describe, expect, it, vi } from 'vitest';
import { preloadMarkdown } from '../ui';
import { AnnouncementCard } from './AnnouncementCard';

describe('announcement card', () => {
  // The body renders through the markdown renderer, which the page loads on demand.
  beforeAll(() => preloadMarkdown());
  afterEach(() => cleanup());

  it('renders the body as sanitised Markdown with only http(s) links', () => {
    const open = vi.spyOn(window, 'open').mockImplementation(() => null);
    render(
      <AnnouncementCard
        announcement={{
          id: 'a1',
          title: 'Maintenance',
          type: 'maintenance',
          bodyMarkdown:
            '**Tonight** at 22:00.\n\n<script>window.__owned = 1</script><img src=x onerror="window.__owned=2">\n\n[status](https://status.vexa.test) and [bad](javascript:alert(1))\n\n| a | b |\n|---|---|\n| 1 | 2 |',
          dismissible: true,
        }}
        onDismiss={() => undefined}
      />,
    );
    const dialog = screen.getByRole('dialog');
    expect(dialog.className).toContain('announcement--orange');
    expect(dialog.querySelector('strong')?.textContent).toBe('Tonight');
    expect(dialog.querySelector('script')).toBeNull();
    expect(dialog.querySelector('img')).toBeNull();
    expect(dialog.querySelector('table')).not.toBeNull();
    const links = [...dialog.querySelectorAll('a')].map((a) => a.getAttribute('href'));
    expect(links).toEqual(['https://status.vexa.test/']);
    fireEvent.click(screen.getByText('status'));
    expect(open).toHaveBeenCalledWith('https://status.vexa.test/', '_blank', 'noopener,noreferrer');
    expect((window as unknown as { __owned?: number }).__owned).toBeUndefined();
  });

  it('cannot be closed with Escape or a click outside when it is not dismissible', () => {
    const onDismiss = vi.fn();
    render(<AnnouncementCard announcement={{ id: 'a2', title: 'Required', dismissible: false }} onDismiss={onDismiss} />);
    fireEvent.keyDown(window, { key: 'Escape' });
    fireEvent.mouseDown(document.querySelector('.ui-modal-backdrop')!);
    expect(onDismiss).not.toHaveBeenCalled();
    expect(screen.queryByRole('button', { name: 'Dismiss' })).toBeNull();
  });

  it.each([
    ['#e0b341', 'https://cdn.vexa.test/i.png', 'rgb(224, 179, 65)', 'https://cdn.vexa.test/i.png'],
    ['red; background: url(https://evil.test/x.png)', 'http://cdn.vexa.test/i.png', '', null],
    ['url(https://evil.test/x.png)', 'javascript:alert(1)', '', null],
    ['var(--brand)', 'https://cdn.vexa.test/i.png', '', 'https://cdn.vexa.test/i.png'],
  ])('takes the accent colour %j and the icon %j only in their safe forms', (accentColor, icon, color, src) => {
    render(<AnnouncementCard announcement={{ id: 'a4', title: 'Styled', accentColor, icon, dismissible: true }} onDismiss={() => undefined} />);
    const title = screen.getByRole('heading', { name: 'Styled' });
    expect(title.style.color).toBe(color);
    expect(title.getAttribute('style') ?? '').not.toContain('url(');
    expect(document.querySelector('.announcement__icon img')?.getAttribute('src') ?? null).toBe(src);
  });

  it('closes with Escape when dismissible', () => {
    const onDismiss = vi.fn();
    render(<AnnouncementCard announcement={{ id: 'a3', title: 'News', dismissible: true }} onDismiss={onDismiss} />);
    fireEvent.keyDown(window, { key: 'Escape' });
    expect(onDismiss).toHaveBeenCalledTimes(1);
  });
});
