// The dialog behind the rating buttons: an issue for a bad answer, an optional comment, one
// submission at a time.
import { useEffect, useId, useRef, useState } from 'react';
import { useLanguage } from '../../core';
import { Modal, Spinner } from '../../ui';
import { useChatFeedbackStore, type Rating } from '../state/useChatFeedbackStore';
import { chatText, tr } from '../texts';

type Category = keyof typeof chatText.feedback.categories & string;
export const FEEDBACK_CATEGORIES = Object.keys(chatText.feedback.categories) as Category[];
const COMMENT_LIMIT = 1000;

export interface FeedbackDialogProps {
  conversationId: string;
  messageId: string;
  rating: Rating;
  onClose(): void;
}

export function FeedbackDialog({ conversationId, messageId, rating, onClose }: FeedbackDialogProps) {
  const language = useLanguage();
  const titleId = useId();
  const [category, setCategory] = useState('');
  const [comment, setComment] = useState('');
  const [busy, setBusy] = useState(false);
  const [failed, setFailed] = useState(false);
  const commentRef = useRef<HTMLTextAreaElement>(null);
  const negative = rating === 'negative';

  useEffect(() => {
    const timer = setTimeout(() => commentRef.current?.focus(), 50);
    return () => clearTimeout(timer);
  }, []);

  const submit = async () => {
    if (busy || (negative && !category)) return;
    setBusy(true);
    setFailed(false);
    try {
      await useChatFeedbackStore.getState().submitFeedback(conversationId, messageId, rating, category || undefined, comment.trim() || undefined);
      onClose();
    } catch {
      setFailed(true);
      setBusy(false);
    }
  };

  return (
    <Modal onClose={busy ? undefined : onClose} labelledBy={titleId} className="chat-feedback">
      <h2 id={titleId}>{tr(chatText.feedback.title, undefined, language)}</h2>
      <p>{tr(negative ? chatText.feedback.negative : chatText.feedback.positive, undefined, language)}</p>
      {negative && (
        <label className="chat-feedback__field">
          {tr(chatText.feedback.issue, undefined, language)}
          <select value={category} onChange={(e) => setCategory(e.target.value)} required>
            <option value="" disabled>
              {tr(chatText.feedback.selectIssue, undefined, language)}
            </option>
            {FEEDBACK_CATEGORIES.map((key) => (
              <option key={key} value={key}>
                {tr(chatText.feedback.categories[key], undefined, language)}
              </option>
            ))}
          </select>
        </label>
      )}
      <textarea
        ref={commentRef}
        value={comment}
        maxLength={COMMENT_LIMIT}
        placeholder={tr(negative ? chatText.feedback.morePlaceholder : chatText.feedback.likePlaceholder, undefined, language)}
        onChange={(e) => setComment(e.target.value.slice(0, COMMENT_LIMIT))}
      />
      <div className="chat-feedback__count">{tr(chatText.feedback.left, { n: COMMENT_LIMIT - comment.length }, language)}</div>
      {failed && (
        <div className="chat-bad" role="alert">
          {tr(chatText.feedback.failed, undefined, language)}
        </div>
      )}
      <div className="chat-feedback__buttons">
        <button type="button" onClick={onClose} disabled={busy}>
          {tr(chatText.feedback.cancel, undefined, language)}
        </button>
        <button type="button" className="chat-primary" onClick={() => void submit()} disabled={busy || (negative && !category)}>
          {busy ? (
            <>
              <Spinner size={12} /> {tr(chatText.feedback.submitting, undefined, language)}
            </>
          ) : (
            tr(chatText.feedback.submit, undefined, language)
          )}
        </button>
      </div>
    </Modal>
  );
}
