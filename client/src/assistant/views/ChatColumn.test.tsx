// @vitest-environment jsdom
import { act, cleanup, fireEvent, render, screen, within } from '@testing-library/react';
import { afterEach, beforeAll, beforeEach, describe, expect, it, vi } from 'vitest';
import { preloadMarkdown } from '../../ui';
import { chatApi } from '../state/chatApi';
import { useChatStore } from '../state/chatStore';
import { freshTab } from '../state/tabs';
import ChatColumn from './ChatColumn';
import { PRICE_ANSWER } from './fixtures/priceAnswer';

type Feed = { body: Record<string, unknown>; onEvent(p: unknown): void; onComplete(): void };

let feeds: Feed[] = [];

// Answers render through the markdown renderer, which the page loads on demand.
beforeAll(() => preloadMarkdown());

beforeEach(() => {
  feeds = [];
  vi.spyOn(chatApi, 'createConversation').mockResolvedValue('conv-1');
  vi.spyOn(chatApi, 'listConversations').mockResolvedValue([]);
  vi.spyOn(chatApi, 'stream').mockImplementation((_path, body, _key, onEvent, _onError, onComplete) => {
    feeds.push({ body: body as Record<string, unknown>, onEvent, onComplete });
    return { cancel: () => undefined };
  });
  const tab = freshTab();
  useChatStore.getState().replaceTabs([tab], tab.id);
});

afterEach(() => {
  cleanup();
  vi.restoreAllMocks();
});

async function askAndPlay(question: string) {
  const box = screen.getByTestId('chat-composer');
  fireEvent.change(box, { target: { value: question } });
  fireEvent.keyDown(box, { key: 'Enter' });
  await act(async () => {
    await Promise.resolve();
  });
  const feed = feeds[feeds.length - 1];
  act(() => {
    for (const payload of PRICE_ANSWER) feed.onEvent(payload);
    feed.onComplete();
  });
}

describe('the chat column with a recorded answer', () => {
  it('shows the price step without secrets, the answer with inert script links, confidence and three numbered chips', async () => {
    render(<ChatColumn />);
    await askAndPlay('What is the price of AAPL?');
    const answer = screen.getByTestId('chat-answer');
    expect(within(answer).getByTestId('chat-tool-chip').textContent).toBe('get_realtime_price (AAPL) → 3 fields');
    expect(answer.textContent).not.toContain('sk-live-123');
    const links = answer.querySelectorAll('a');
    expect([...links].map((a) => a.getAttribute('href'))).toEqual(['https://example.com/aapl']);
    expect(answer.textContent).toContain('Filing');
    expect(within(answer).getByTestId('chat-confidence').textContent).toBe('Confidence High (86%)');
    expect(within(screen.getByTestId('chat-suggestions')).getAllByRole('button')).toHaveLength(3);
    expect(useChatStore.getState().activeTab().messages[1].id).toBe('srv-answer-1');
  });

  it('"1" pressed outside any field sends the first chip; typed in the composer it does not', async () => {
    render(<ChatColumn />);
    await askAndPlay('What is the price of AAPL?');
    const box = screen.getByTestId('chat-composer');
    box.focus();
    fireEvent.keyDown(box, { key: '1' });
    expect(feeds).toHaveLength(1);
    box.blur();
    fireEvent.keyDown(window, { key: '1' });
    await act(async () => {
      await Promise.resolve();
    });
    expect(feeds).toHaveLength(2);
    const sent = feeds[1].body.messages as Array<{ content: string }>;
    expect(sent[sent.length - 1].content).toBe('Show the AAPL chart');
  });
});

describe('an answer that ends empty', () => {
  it('offers Retry, which asks the same question again in place of the failed answer', async () => {
    render(<ChatColumn />);
    const box = screen.getByTestId('chat-composer');
    fireEvent.change(box, { target: { value: 'What moved TSLA?' } });
    fireEvent.keyDown(box, { key: 'Enter' });
    await act(async () => {
      await Promise.resolve();
    });
    act(() => feeds[0].onComplete());
    fireEvent.click(within(screen.getByTestId('chat-answer')).getByRole('button', { name: 'Retry' }));
    await act(async () => {
      await Promise.resolve();
    });
    expect(feeds).toHaveLength(2);
    const sent = feeds[1].body.messages as Array<{ role: string; content: string }>;
    expect(sent.filter((m) => m.content === 'What moved TSLA?')).toHaveLength(1);
    expect(screen.getAllByTestId('chat-user-message')).toHaveLength(1);
  });
});
