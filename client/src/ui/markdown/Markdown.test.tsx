// @vitest-environment jsdom
import { cleanup, fireEvent, render, waitFor } from '@testing-library/react';
import { afterEach, describe, expect, it, vi } from 'vitest';
import { setHostBridgeForTesting } from '../../core/host';
import { createFakeBridge } from '../../core/host/testing/fakeBridge';
import { Markdown } from './Markdown';
import { EMPTY_SPLIT, splitBlocks, splitGoal } from './splitBlocks';

const rendered = vi.hoisted(() => [] as string[]);

// Records every block react-markdown is asked to draw, to show which blocks a new chunk redraws.
vi.mock('react-markdown', async (importOriginal) => {
  const actual = await importOriginal<typeof import('react-markdown')>();
  const Recording = (props: Parameters<typeof actual.default>[0]) => {
    rendered.push(String(props.children));
    return actual.default(props);
  };
  return { ...actual, default: Recording };
});

afterEach(() => {
  cleanup();
  rendered.length = 0;
  setHostBridgeForTesting(undefined);
});

const html = (text: string) => render(<Markdown text={text} />).container.innerHTML;

describe('Markdown sanitising', () => {
  it.each([
    ['a script tag', 'Hi <script>alert(1)</script> there', /<script/i],
    ['a raw element with a handler', '<b onclick="alert(1)">x</b>', /onclick|<b[ >]/i],
    ['an image with onerror', '<img src="x" onerror="alert(1)">', /<img|onerror/i],
    ['a markdown image', '![pixel](https://tracker.example.com/p.gif)', /<img|tracker/i],
    ['a data image', '![x](data:image/png;base64,AAAA)', /<img|data:/i],
    ['a javascript link', '[click](javascript:alert(1))', /javascript:|href/i],
    ['an encoded javascript link', '[click](jav&#x09;ascript:alert(1))', /ascript:|href/i],
    ['a data link', '[click](data:text/html,<script>alert(1)</script>)', /data:|href|<script/i],
    ['a vbscript link', '<vbscript:msgbox(1)>', /vbscript:.*href|href="vbscript/i],
    ['a style attribute', '<p style="position:fixed">x</p>', /style=/i],
    ['a style element', '<style>body{display:none}</style>', /<style|display:none/i],
    ['an iframe', '<iframe src="https://evil.example.com"></iframe>', /<iframe/i],
    ['an svg with script', '<svg><script>alert(1)</script></svg>', /<svg|<script/i],
    ['a relative link into the app', '[settings](/settings)', /href/i],
    ['a class that is not a language', '```x" onmouseover="alert(1)\ncode\n```', /onmouseover/i],
  ])('drops %s', (_what, source, forbidden) => {
    expect(html(source)).not.toMatch(forbidden);
  });

  it('keeps GitHub-flavoured tables, task lists, code with a language and safe links', () => {
    const out = html(
      [
        '| Sym | Px |',
        '|-----|---:|',
        '| AAPL | 1.00 |',
        '',
        '- [x] done',
        '- [ ] open',
        '',
        '```ts',
        'const a = 1;',
        '```',
        '',
        '[docs](https://example.com/docs) [mail](mailto:help@example.com) [call](tel:+15550100) ~~old~~',
      ].join('\n'),
    );
    expect(out).toContain('<table>');
    expect(out).toContain('<td style="text-align: right;">1.00</td>');
    expect(out).toMatch(/<input[^>]*type="checkbox"[^>]*>/);
    expect(out).toContain('<code class="language-ts">');
    expect(out).toContain('href="https://example.com/docs"');
    expect(out).toContain('href="mailto:help@example.com"');
    expect(out).toContain('href="tel:+15550100"');
    expect(out).toContain('<del>old</del>');
  });

  it('opens a clicked link through the host opener and never navigates the page', () => {
    const bridge = createFakeBridge({ 'plugin:opener|open_url': () => undefined });
    setHostBridgeForTesting(bridge);
    const { getByText } = render(<Markdown text="[news](https://example.com/n)" />);
    const click = new MouseEvent('click', { bubbles: true, cancelable: true });
    fireEvent(getByText('news'), click);
    expect(click.defaultPrevented).toBe(true);
    expect(bridge.calls).toEqual([{ command: 'plugin:opener|open_url', args: { url: 'https://example.com/n' } }]);
  });
});

describe('Markdown streaming', () => {
  it('redraws only the open block as the text grows', () => {
    const chunks = ['# Title\n\nFirst para', 'graph.\n\n| a | b |\n|---|---|\n| 1 |', ' 2 |\n\nDone', ' now.'];
    let text = '';
    const view = render(<Markdown text={text} />);
    const perChunk: string[][] = [];
    for (const chunk of chunks) {
      text += chunk;
      rendered.length = 0;
      view.rerender(<Markdown text={text} />);
      perChunk.push([...rendered]);
    }
    expect(perChunk).toEqual([
      ['# Title\n\n', 'First para'],
      ['First paragraph.\n\n', '| a | b |\n|---|---|\n| 1 |'],
      ['| a | b |\n|---|---|\n| 1 | 2 |\n\n', 'Done'],
      ['Done now.'],
    ]);
    const out = view.container.innerHTML;
    expect(out).toContain('<h1>Title</h1>');
    expect(out).toContain('<td>2</td>');
    expect(out).toContain('<p>Done now.</p>');
  });

  it('draws the same page as a single parse once the text is complete', () => {
    const full = '1. one\n2. two\n\n   still two\n\n> quote\n\n```\ncode\n\nmore\n```\n\nend';
    let grown = render(<Markdown text="" />);
    for (let i = 1; i <= full.length; i += 3) grown.rerender(<Markdown text={full.slice(0, i)} />);
    grown.rerender(<Markdown text={full} />);
    const streamed = grown.container.innerHTML;
    cleanup();
    grown = render(<Markdown text={full} />);
    expect(streamed).toBe(grown.container.innerHTML);
  });

  it('starts over when the text is replaced rather than continued', () => {
    const view = render(<Markdown text={'Alpha\n\nBeta'} />);
    view.rerender(<Markdown text={'Gamma\n\nDelta'} />);
    expect(view.container.textContent).toBe('GammaDelta');
  });

  it('draws a long text that arrives at once a stretch per frame, busy until it is whole', async () => {
    const full = Array.from({ length: 80 }, (_, i) => `Paragraph ${i} with **bold** words in it.`).join('\n\n');
    const view = render(<Markdown text="" />);
    view.rerender(<Markdown text={full} />);
    const box = view.container.firstElementChild!;
    expect(box.getAttribute('aria-busy')).toBe('true');
    expect(box.querySelectorAll('p').length).toBeLessThan(80);
    await waitFor(() => expect(box.getAttribute('aria-busy')).toBeNull());
    const stepped = view.container.innerHTML;
    cleanup();
    const whole = render(<Markdown text={full} />);
    await waitFor(() => expect(whole.container.firstElementChild!.getAttribute('aria-busy')).toBeNull());
    expect(stepped).toBe(whole.container.innerHTML);
    expect(whole.container.querySelectorAll('p')).toHaveLength(80);
  });
});

describe('splitGoal', () => {
  const split = (text: string) => splitBlocks(text);
  it.each([
    ['a short growth is taken whole', split('One\n\nTw'), 'One\n\nTwo more', 10, 'One\n\nTwo more'],
    ['a long growth stops after the last line break within the step', split('Hi'), 'Hi there\nsecond line\nthird', 12, 'Hi there\n'],
    ['a long growth without a line break stops at the step', EMPTY_SPLIT, 'abcdefghijklmnop', 5, 'abcde'],
    ['a line break right at the start still moves forward', split('ab'), 'ab\ncdefghijkl', 4, 'ab\n'],
    ['a text that does not continue the split is taken whole', split('Alpha'), 'Beta '.repeat(20), 5, 'Beta '.repeat(20)],
    ['the text already split is taken as it is', split('Same'), 'Same', 2, 'Same'],
  ])('%s', (_name, previous, text, step, goal) => {
    expect(splitGoal(text, previous, step)).toBe(goal);
  });
});
