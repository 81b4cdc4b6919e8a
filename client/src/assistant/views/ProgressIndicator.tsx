// What the AI is doing while an answer has not finished: a rotating phrase, the elapsed time,
// and the warnings with a Stop link when the stream has gone quiet.
import { useEffect, useState } from 'react';
import { AlertTriangle } from 'lucide-react';
import { useLanguage } from '../../core';
import type { ToolStep } from '../state/types';
import { CLOCK_MS, elapsedText, FADE_MS, progressPhrase, quietLevel, ROTATE_MS } from '../steps/progress';
import { chatText, tr } from '../texts';

export interface ProgressIndicatorProps {
  steps: readonly ToolStep[];
  hasText: boolean;
  streamStartedAt: number;
  lastEventAt: number;
  onStop(): void;
}

export function ProgressIndicator({ steps, hasText, streamStartedAt, lastEventAt, onStop }: ProgressIndicatorProps) {
  const language = useLanguage();
  const [now, setNow] = useState(() => Date.now());
  const [turn, setTurn] = useState(0);
  const [fading, setFading] = useState(false);

  useEffect(() => {
    const clock = setInterval(() => setNow(Date.now()), CLOCK_MS);
    let fade: ReturnType<typeof setTimeout> | null = null;
    const rotate = setInterval(() => {
      setFading(true);
      fade = setTimeout(() => {
        setTurn((k) => k + 1);
        setFading(false);
      }, FADE_MS);
    }, ROTATE_MS);
    return () => {
      clearInterval(clock);
      clearInterval(rotate);
      if (fade) clearTimeout(fade);
    };
  }, []);

  const quiet = quietLevel(now - lastEventAt);
  const stalled = quiet !== 'normal';
  const phrase =
    quiet === 'stalled' ? tr(chatText.progress.stalled, undefined, language) : quiet === 'slow' ? tr(chatText.progress.slow, undefined, language) : progressPhrase(steps, hasText, turn);
  const elapsed = elapsedText(now - streamStartedAt);

  return (
    <div className={`chat-progress${stalled ? ' chat-progress--stalled' : ''}`} data-testid="chat-progress" aria-live="polite">
      <div className="chat-progress__line">
        {stalled ? <AlertTriangle size={12} className="chat-progress__warn" aria-hidden /> : <span className="chat-progress__dot" aria-hidden />}
        <span className={`chat-progress__phrase${fading && !stalled ? ' chat-progress__phrase--fading' : ''}`} data-testid="chat-progress-phrase">
          {phrase}
        </span>
        {!stalled && (
          <span className="chat-progress__bounce" aria-hidden>
            <i />
            <i />
            <i />
          </span>
        )}
        {elapsed && <span className="chat-progress__elapsed">{elapsed}</span>}
      </div>
      {stalled && (
        <div className="chat-progress__help">
          {tr(quiet === 'stalled' ? chatText.progress.stalledHelp : chatText.progress.slowHelp, undefined, language)}{' '}
          <button type="button" className="chat-link" onClick={onStop}>
            {tr(chatText.progress.stop, undefined, language)}
          </button>
        </div>
      )}
      {!stalled && !hasText && (
        <div className="chat-progress__skeleton" aria-hidden>
          <span style={{ width: '100%', animationDelay: '0s' }} />
          <span style={{ width: '70%', animationDelay: '0.3s' }} />
          <span style={{ width: '85%', animationDelay: '0.6s' }} />
        </div>
      )}
    </div>
  );
}
