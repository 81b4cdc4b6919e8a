// The chat's backend calls, all through the page's API client.
import { apiClient, type StreamHandle } from '../../core';
import { apiPath, withQuery } from '../../ui';
import { pageStream } from '../stream/transport';
import type { AttachmentRecord, ConversationSummary } from './types';

export interface ConversationMessage {
  id: string;
  role: string;
  content: string;
  createdAt?: string;
  chartData?: unknown;
}

export interface FeedbackEntry {
  messageId: string;
  rating: 'positive' | 'negative';
  category?: string;
  comment?: string;
}

const isRecord = (v: unknown): v is Record<string, unknown> => Boolean(v) && typeof v === 'object' && !Array.isArray(v);

/** The history answer: the list under `conversations`, else under `data`. */
export function readConversationList(body: unknown): ConversationSummary[] {
  if (!isRecord(body)) return [];
  const list = Array.isArray(body.conversations) ? body.conversations : Array.isArray(body.data) ? body.data : [];
  return list
    .filter((c): c is Record<string, unknown> => isRecord(c) && typeof c.id === 'string')
    .map((c) => ({
      id: c.id as string,
      title: typeof c.title === 'string' ? c.title : '',
      ...(isRecord(c.lastMessage) ? { lastMessage: { content: typeof c.lastMessage.content === 'string' ? c.lastMessage.content : '' } } : {}),
      ...(typeof c.updatedAt === 'string' ? { updatedAt: c.updatedAt } : {}),
    }));
}

export const chatApi = {
  async listConversations(): Promise<ConversationSummary[]> {
    return readConversationList(await apiClient.get(withQuery('/conversations', { page: 1, limit: 30 })));
  },
  getConversation(id: string): Promise<{ id: string; title?: string; messages?: ConversationMessage[] }> {
    return apiClient.get(apiPath('conversations', id));
  },
  async createConversation(): Promise<string | null> {
    const body = await apiClient.post<{ id?: unknown }>('/conversations', {});
    return typeof body?.id === 'string' && body.id ? body.id : null;
  },
  async deleteConversation(id: string): Promise<void> {
    await apiClient.delete(apiPath('conversations', id));
  },
  uploadAttachment(file: File, conversationId: string | null, onProgress?: (fraction: number) => void): Promise<AttachmentRecord> {
    const form = new FormData();
    form.append('file', file);
    form.append('platform', 'vexa');
    if (conversationId) form.append('conversationId', conversationId);
    return apiClient.upload<AttachmentRecord>('/attachments/upload', form, { onProgress: (done, total) => onProgress?.(total > 0 ? done / total : 0) });
  },
  getAttachment(id: string): Promise<AttachmentRecord> {
    return apiClient.get(apiPath('attachments', id));
  },
  async deleteAttachment(id: string): Promise<void> {
    await apiClient.delete(apiPath('attachments', id));
  },
  async sendFeedback(entry: FeedbackEntry & { conversationId: string }): Promise<void> {
    await apiClient.post('/chat/feedback', entry);
  },
  async conversationFeedback(id: string): Promise<FeedbackEntry[]> {
    const body = await apiClient.get<{ feedback?: unknown }>(apiPath('chat', 'conversations', id, 'feedback'));
    return Array.isArray(body?.feedback)
      ? body.feedback.filter((f): f is FeedbackEntry => isRecord(f) && typeof f.messageId === 'string' && (f.rating === 'positive' || f.rating === 'negative'))
      : [];
  },
  /** The report goes without a token: it names only the message. */
  async report(messageId: string): Promise<boolean> {
    const response = await fetch(apiClient.url('/analytics/event'), {
      method: 'POST',
      headers: { 'Content-Type': 'application/json' },
      body: JSON.stringify({ events: [{ event: 'ai_content_reported', metadata: { messageId }, timestamp: new Date().toISOString() }] }),
    });
    return response.ok;
  },
  /** The question's own id goes along as its idempotency key: a re-sent request joins or replays one answer. */
  stream(path: string, body: unknown, idempotencyKey: string, onEvent: (payload: unknown) => void, onError: (e: unknown) => void, onComplete: () => void): StreamHandle {
    return pageStream(apiClient, path, body, onEvent, onError, onComplete, { 'Idempotency-Key': idempotencyKey });
  },
};
