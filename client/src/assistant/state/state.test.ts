import { describe, expect, it } from 'vitest';
import { restoreTabs, serialiseTabs } from './persistence';
import { freshRoutingHint, modelHistory, streamBody } from './request';
import { afterClose, freshTab, titleFromQuestion } from './tabs';
import type { ChatMessage, ChatTab } from './types';
import { revealStep } from '../views/reveal';

const fresh = () => freshTab('tab-fresh');

describe('saved tabs', () => {
  const tab: ChatTab = {
    ...freshTab('tab-1'),
    conversationId: 'c1',
    title: 'AAPL',
    currentContext: [{ symbol: 'AAPL', type: 'STOCK' }],
    suggestions: ['More?'],
    isStreaming: true,
    pendingAttachments: [{ id: 'x' } as never],
    messages: [
      { id: 'm1', role: 'user', content: 'q', timestamp: 1, llmContent: 'long q', attachments: [{ id: 'f', filename: 'a.pdf', pageCount: 2, mimeType: 'application/pdf' }] },
      { id: 'm2', role: 'assistant', content: 'a', timestamp: 2, isStreaming: true, suggestions: ['s'], metadata: { confidence: 1 } },
      { id: 'm3', role: 'assistant', content: '', timestamp: 3 },
      { id: 'm4', role: 'assistant', content: '', timestamp: 4, toolSteps: [{ tool: 't' }] },
    ],
  };

  it('writes the reduced messages and leaves out answers that produced nothing', () => {
    const [saved] = serialiseTabs([tab]) as Array<{ messages: ChatMessage[] }>;
    expect(Object.keys(saved)).toEqual(['id', 'conversationId', 'title', 'messages', 'currentContext', 'suggestions']);
    expect(saved.messages).toEqual([
      { id: 'm1', role: 'user', content: 'q', timestamp: 1 },
      { id: 'm2', role: 'assistant', content: 'a', timestamp: 2, metadata: { confidence: 1 } },
      { id: 'm4', role: 'assistant', content: '', timestamp: 4, toolSteps: [{ tool: 't' }] },
    ]);
  });

  it('reads back what it wrote, idle and with the stored active tab', () => {
    const stored = JSON.stringify(serialiseTabs([tab, freshTab('tab-2')]));
    const { tabs, activeTabId } = restoreTabs(stored, 'tab-2', fresh);
    expect(activeTabId).toBe('tab-2');
    expect(tabs[0]).toMatchObject({ id: 'tab-1', conversationId: 'c1', isStreaming: false, pendingAttachments: [], abortController: null, streamStartedAt: 0 });
    expect(tabs[0].messages.every((m) => m.isStreaming === false)).toBe(true);
  });

  it.each([
    ['missing', null, 'x'],
    ['corrupt', '{not json', 'x'],
    ['an empty list', '[]', 'x'],
    ['not a list', '{"id":"tab-1"}', 'x'],
    ['only broken entries', '[1,null,{"title":"no id"}]', 'x'],
  ])('starts with one fresh tab when the stored list is %s', (_name, stored, active) => {
    expect(restoreTabs(stored, active, fresh)).toEqual({ tabs: [fresh()], activeTabId: 'tab-fresh' });
  });

  it('selects the first tab when the stored active id matches none, and fills defaults', () => {
    const { tabs, activeTabId } = restoreTabs('[{"id":"t1","messages":[{"id":"m","role":"robot"},{"id":"n","role":"user","content":5}]}]', 'zzz', fresh);
    expect(activeTabId).toBe('t1');
    expect(tabs[0]).toMatchObject({ title: 'New Chat', currentContext: [], suggestions: [], conversationId: null });
    expect(tabs[0].messages).toEqual([{ id: 'n', role: 'user', content: '', timestamp: 0, isStreaming: false }]);
  });
});

describe('tabs', () => {
  it.each([
    ['x'.repeat(40), undefined, 'x'.repeat(40)],
    ['y'.repeat(41), undefined, `${'y'.repeat(40)}...`],
    ['  padded  ', undefined, 'padded'],
    ['long prompt', 'Label', 'Label'],
  ])('title of %s', (text, label, title) => {
    expect(titleFromQuestion(text, label)).toBe(title);
  });

  const tabs = ['a', 'b', 'c'].map((id) => freshTab(id));
  it.each([
    ['the active middle tab: its neighbour moves in', 'b', 'b', ['a', 'c'], 'c'],
    ['the active last tab: the new last', 'c', 'c', ['a', 'b'], 'b'],
    ['another tab: the active one stays', 'a', 'c', ['b', 'c'], 'c'],
  ])('closing %s', (_name, closed, active, left, nextActive) => {
    const out = afterClose(tabs, active, closed, fresh);
    expect([out.tabs.map((t) => t.id), out.activeTabId]).toEqual([left, nextActive]);
  });

  it('closing the only tab leaves one fresh tab', () => {
    expect(afterClose([freshTab('a')], 'a', 'a', fresh)).toEqual({ tabs: [fresh()], activeTabId: 'tab-fresh' });
  });
});

describe('requests', () => {
  const messages: ChatMessage[] = [
    { id: '1', role: 'user', content: 'first', timestamp: 1 },
    { id: '2', role: 'assistant', content: '', timestamp: 1 },
    { id: '3', role: 'assistant', content: 'answer', timestamp: 1 },
    { id: '4', role: 'user', content: 'Shown', llmContent: 'The long prompt', timestamp: 1 },
  ];

  it('rewrites only the new question with the context line and persona', () => {
    const history = modelHistory(messages, [{ symbol: 'AAPL', type: 'STOCK' }, { symbol: 'BTC-USD', type: 'CRYPTO' }], 'trader');
    expect(history).toEqual([
      { role: 'user', content: 'first' },
      { role: 'assistant', content: 'answer' },
      {
        role: 'user',
        content: '[Compare assets: AAPL (STOCK) and BTC-USD (CRYPTO)]\n\nThe long prompt\n\n[Persona: trader — entry/exit/stop levels, momentum, no thesis essays]',
      },
    ]);
    expect(modelHistory(messages.slice(0, 1), [{ symbol: 'AAPL', type: 'STOCK' }], null)[0].content).toBe('[Context: AAPL (STOCK)]\n\nfirst');
  });

  it('leaves out absent optional fields', () => {
    expect(streamBody({ history: [], conversationId: null, mode: 'deep', persona: null, attachmentIds: [], locale: 'es' })).toEqual({
      messages: [],
      useTools: true,
      useRAG: true,
      mode: 'deep',
      platform: 'vexa',
      locale: 'es',
    });
  });

  it.each([
    [4999, 'sec'],
    [5000, undefined],
    [6000, undefined],
  ])('a hint set %i ms before is %s', (age, hint) => {
    expect(freshRoutingHint({ hint: 'sec', setAt: 10_000 }, 10_000 + age)).toBe(hint);
  });
});

describe('smooth reveal', () => {
  it('starts fast on a big backlog and keeps to three characters a frame near the end', () => {
    const first = revealStep({ shown: 0, carry: 0 }, 2000, 16);
    // 55 + 35·√2000 ≈ 1620 characters a second beats 2000 ÷ 1.5.
    expect(first.shown).toBe(Math.floor((55 + 35 * Math.sqrt(2000)) * 0.016));
    const near = revealStep({ shown: 1950, carry: 0 }, 2000, 100);
    expect(near.shown).toBe(1953);
    expect(revealStep({ shown: 10, carry: 0.5 }, 10, 16)).toEqual({ shown: 10, carry: 0.5 });
  });

  it('never counts more than 100 ms for one frame', () => {
    expect(revealStep({ shown: 0, carry: 0 }, 10_000, 5000).shown).toBe(Math.floor(10_000 / 1.5 / 10));
  });
});
