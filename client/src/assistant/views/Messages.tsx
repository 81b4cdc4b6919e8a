// The conversation: questions on the right, answers with their tools, text, charts, confidence,
// follow-ups and actions on the left.
import { memo, useState } from 'react';
import { Check, Copy, FileText, Flag, Image, Sparkles, ThumbsDown, ThumbsUp } from 'lucide-react';
import { useLanguage, type Language } from '../../core';
import { formatShortTime } from '../../ui';
import { showToast } from '../../workspace';
import { AnswerCharts } from '../charts/AnswerCharts';
import { chatApi } from '../state/chatApi';
import type { ChatMessage } from '../state/types';
import { useChatFeedbackStore, type Rating } from '../state/useChatFeedbackStore';
import { chatText, tr } from '../texts';
import { AnswerText } from './AnswerText';
import { copyText, useFlash } from './clipboard';
import { FeedbackDialog } from './FeedbackDialog';
import { SourcesList } from './SourcesList';
import { ToolChips } from './ToolSteps';

export function UserMessage({ message }: { message: ChatMessage }) {
  return (
    <div className="chat-user" data-testid="chat-user-message">
      {message.attachments && message.attachments.length > 0 && (
        <div className="chat-user__files">
          {message.attachments.map((file) => (
            <span key={file.id} className="chat-file-chip">
              {file.mimeType.startsWith('image/') ? <Image size={11} aria-hidden /> : <FileText size={11} aria-hidden />}
              <span className="chat-file-chip__name">{file.filename}</span>
              {(file.pageCount ?? 0) > 0 && <span>{file.pageCount}p</span>}
            </span>
          ))}
        </div>
      )}
      {message.displayLabel ? (
        <div className="chat-user__label">
          <Sparkles size={12} aria-hidden /> {message.displayLabel}
        </div>
      ) : (
        <div className="chat-user__bubble">{message.content}</div>
      )}
      <time className="chat-time">{formatShortTime(message.timestamp)}</time>
    </div>
  );
}

function confidenceOf(value: unknown, language: Language) {
  if (typeof value !== 'number' || !Number.isFinite(value)) return null;
  const [word, tone] = value >= 0.8 ? [chatText.answer.high, 'good'] : value >= 0.5 ? [chatText.answer.medium, 'mid'] : [chatText.answer.low, 'bad'];
  return { text: tr(word, undefined, language), tone, percent: Math.round(value * 100) };
}

export interface AnswerProps {
  message: ChatMessage;
  conversationId: string | null;
  canRetry: boolean;
  /** Asks the answer's question again; takes the answer's id, so one callback serves every answer. */
  onRetry(messageId: string): void;
  onAsk(text: string): void;
}

export const AnswerMessage = memo(function AnswerMessage({ message, conversationId, canRetry, onRetry, onAsk }: AnswerProps) {
  const language = useLanguage();
  const streaming = Boolean(message.isStreaming);
  const isError = !streaming && message.content.startsWith('Error:');
  const confidence = confidenceOf(message.metadata?.confidence, language);
  const followUps = Array.isArray(message.metadata?.followUpSuggestions) ? message.metadata.followUpSuggestions.filter((s): s is string => typeof s === 'string') : [];
  const deepResearch = message.metadata?.mode === 'deep_research';
  const time = deepResearch
    ? tr(chatText.answer.asOf, { time: new Date(message.timestamp).toLocaleTimeString(undefined, { hour: '2-digit', minute: '2-digit', timeZoneName: 'short' }) }, language)
    : formatShortTime(message.timestamp);

  return (
    <div className="chat-answer" data-testid="chat-answer" aria-busy={streaming}>
      {message.sources && message.sources.length > 0 ? <SourcesList sources={message.sources} /> : message.toolSteps && message.toolSteps.length > 0 && <ToolChips steps={message.toolSteps} />}
      {!isError && message.content !== '' && <AnswerText text={message.content} streaming={streaming} />}
      {isError && (
        <div className="chat-error-line" data-testid="chat-answer-error">
          {message.content.split('\n')[0]}{' '}
          {canRetry && (
            <button type="button" className="chat-link" onClick={() => onRetry(message.id)}>
              {tr(chatText.answer.retry, undefined, language)}
            </button>
          )}
        </div>
      )}
      {!streaming && message.content === '' && (
        <div className="chat-error-line">
          {tr(chatText.answer.noResponse, undefined, language)}{' '}
          {canRetry && (
            <button type="button" className="chat-link" onClick={() => onRetry(message.id)}>
              {tr(chatText.answer.retry, undefined, language)}
            </button>
          )}
        </div>
      )}
      {message.chartData !== undefined && message.chartData !== null && <AnswerCharts chartData={message.chartData} messageId={message.id} />}
      {!streaming && (confidence || followUps.length > 0) && (
        <div className="chat-answer__meta">
          {confidence && (
            <span className="chat-confidence" data-testid="chat-confidence">
              {tr(chatText.answer.confidence, undefined, language)} <b className={`chat-${confidence.tone}`}>{confidence.text}</b> ({confidence.percent}%)
            </span>
          )}
          {followUps.map((text) => (
            <button type="button" key={text} className="chat-followup" title={text} data-testid="chat-followup" onClick={() => onAsk(text)}>
              {text}
            </button>
          ))}
        </div>
      )}
      <footer className="chat-answer__footer">
        <time className="chat-time" title={new Date(message.timestamp).toLocaleString()}>
          {time}
        </time>
        {!streaming && message.content !== '' && !isError && <AnswerActions message={message} conversationId={conversationId} />}
      </footer>
    </div>
  );
});

function AnswerActions({ message, conversationId }: { message: ChatMessage; conversationId: string | null }) {
  const language = useLanguage();
  const [copied, flashCopied] = useFlash(1600);
  const [reported, flashReported] = useFlash(3000);
  const [dialog, setDialog] = useState<Rating | null>(null);
  const rating = useChatFeedbackStore((s) => s.feedbackByMessageId[message.id]?.rating);

  const report = async () => {
    if (reported) return;
    let ok = false;
    try {
      ok = await chatApi.report(message.id);
    } catch {
      ok = false;
    }
    if (ok) flashReported();
    else showToast('error', tr(chatText.answer.reportFailed, undefined, language));
  };

  return (
    <span className="chat-actions">
      <button type="button" title={tr(copied ? chatText.answer.copied : chatText.answer.copy, undefined, language)} onClick={() => void copyText(message.content).then((ok) => ok && flashCopied())}>
        {copied ? <Check size={12} aria-hidden /> : <Copy size={12} aria-hidden />}
        {copied && <span>{tr(chatText.answer.copied, undefined, language)}</span>}
      </button>
      <button
        type="button"
        className={rating === 'positive' ? 'chat-rated' : rating ? 'chat-dimmed' : ''}
        disabled={!conversationId}
        title={tr(rating === 'positive' ? chatText.answer.liked : chatText.answer.good, undefined, language)}
        onClick={() => setDialog('positive')}
      >
        <ThumbsUp size={12} aria-hidden />
      </button>
      <button
        type="button"
        className={rating === 'negative' ? 'chat-rated' : rating ? 'chat-dimmed' : ''}
        disabled={!conversationId}
        title={tr(rating === 'negative' ? chatText.answer.disliked : chatText.answer.bad, undefined, language)}
        onClick={() => setDialog('negative')}
      >
        <ThumbsDown size={12} aria-hidden />
      </button>
      <button type="button" title={tr(chatText.answer.reportTip, undefined, language)} onClick={() => void report()}>
        {reported ? <Check size={12} className="chat-good" aria-hidden /> : <Flag size={12} aria-hidden />}
        <span>{tr(reported ? chatText.answer.reported : chatText.answer.report, undefined, language)}</span>
      </button>
      {dialog && conversationId && <FeedbackDialog conversationId={conversationId} messageId={message.id} rating={dialog} onClose={() => setDialog(null)} />}
    </span>
  );
}
