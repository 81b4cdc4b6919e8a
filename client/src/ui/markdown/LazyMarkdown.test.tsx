// @vitest-environment jsdom
import { cleanup, render } from '@testing-library/react';
import { afterEach, describe, expect, it } from 'vitest';
import { Markdown } from './LazyMarkdown';

describe('markdown before and after its renderer has loaded', () => {
  afterEach(() => cleanup());

  it('shows the text as inert plain text at once, then the rendered markdown in the same place', async () => {
    const text = '**Bold** <img src=x onerror="window.__owned=1"> [bad](javascript:alert(1))';
    const { container, findByText } = render(<Markdown text={text} className="chat-markdown" />);
    const plain = container.querySelector('.chat-markdown');
    expect(plain?.textContent).toBe(text);
    expect(plain?.querySelector('img, a, strong')).toBeNull();

    expect((await findByText('Bold', {}, { timeout: 10_000 })).tagName).toBe('STRONG');
    const rendered = container.querySelector('.chat-markdown');
    expect(rendered?.classList.contains('markdown--plain')).toBe(false);
    expect(rendered?.querySelector('img, a')).toBeNull();
    expect((window as unknown as { __owned?: number }).__owned).toBeUndefined();
  });
});
