// The user's rating of each answer, by message id. A failed post puts back what was there before.
import { create } from 'zustand';
import { chatApi } from './chatApi';

export type Rating = 'positive' | 'negative';

export interface FeedbackValue {
  rating: Rating;
  category?: string;
  comment?: string;
}

interface FeedbackState {
  feedbackByMessageId: Record<string, FeedbackValue>;
  submitFeedback(conversationId: string, messageId: string, rating: Rating, category?: string, comment?: string): Promise<void>;
  hydrateFromConversation(conversationId: string): Promise<void>;
  reset(): void;
}

export const useChatFeedbackStore = create<FeedbackState>((set, get) => ({
  feedbackByMessageId: {},

  submitFeedback: async (conversationId, messageId, rating, category, comment) => {
    const previous = get().feedbackByMessageId[messageId];
    const value: FeedbackValue = { rating };
    if (category) value.category = category;
    const trimmed = comment?.trim().slice(0, 1000);
    if (trimmed) value.comment = trimmed;
    set((s) => ({ feedbackByMessageId: { ...s.feedbackByMessageId, [messageId]: value } }));
    try {
      await chatApi.sendFeedback({ conversationId, messageId, ...value });
    } catch (error) {
      set((s) => {
        const next = { ...s.feedbackByMessageId };
        if (previous) next[messageId] = previous;
        else delete next[messageId];
        return { feedbackByMessageId: next };
      });
      throw error;
    }
  },

  hydrateFromConversation: async (conversationId) => {
    try {
      const entries = await chatApi.conversationFeedback(conversationId);
      if (entries.length === 0) return;
      set((s) => {
        const next = { ...s.feedbackByMessageId };
        for (const { messageId, rating, category, comment } of entries) {
          next[messageId] = { rating, ...(category ? { category } : {}), ...(comment ? { comment } : {}) };
        }
        return { feedbackByMessageId: next };
      });
    } catch {
      // Earlier ratings are a nicety; the conversation opens without them.
    }
  },

  reset: () => set({ feedbackByMessageId: {} }),
}));
