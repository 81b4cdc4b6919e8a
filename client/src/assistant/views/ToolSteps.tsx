// The data tools an answer used: one compact chip per call, a summary button, and the pills it
// unfolds with the source, the query, the raw output and the pin button.
import { useState } from 'react';
import { Check, ChevronDown, ChevronRight, Loader2, X, Zap } from 'lucide-react';
import { useLanguage } from '../../core';
import { showToast } from '../../workspace';
import { useDashboardPinsStore } from '../pins/usePinsStore';
import type { ToolStep } from '../state/types';
import { chipArgs, queryLine } from '../steps/args';
import { isTabularOutput, outputPinKind, parseOutput, resultText, stripMarker } from '../steps/output';
import { pillLabel, sourceBadge } from '../steps/toolTable';
import { chatText, tr } from '../texts';
import { copyText, useFlash } from './clipboard';

const visible = (steps: readonly ToolStep[]) => steps.filter((s) => !s.synthetic);

export function ToolChips({ steps }: { steps: readonly ToolStep[] }) {
  const language = useLanguage();
  const [open, setOpen] = useState(false);
  const shown = visible(steps);
  if (shown.length === 0) return null;
  const running = shown.some((s) => s.status === 'running');
  const completed = shown.filter((s) => s.status === 'completed').length;
  const failed = shown.filter((s) => s.status === 'failed').length;
  return (
    <div className="chat-steps">
      <div className="chat-steps__chips">
        {shown.map((step, n) => {
          const args = chipArgs(step.args);
          const tone = step.status === 'failed' ? 'failed' : step.status === 'running' ? 'running' : 'done';
          return (
            <span key={step.toolCallId ?? `${step.displayName ?? step.tool}-${n}`} className={`chat-chip chat-chip--${tone}`} title={step.displayName ?? step.tool} data-testid="chat-tool-chip">
              {step.tool}
              {args ? ` (${args})` : ''} → {resultText(step.status, step.output_preview)}
            </span>
          );
        })}
      </div>
      {running ? (
        <span className="chat-steps__summary" aria-busy="true">
          <Loader2 size={11} className="chat-spin" aria-hidden /> {tr(chatText.steps.analyzing, undefined, language)}
          {shown.length > 1 ? ` (${completed}/${shown.length})` : ''}…
        </span>
      ) : (
        <button type="button" className="chat-steps__summary" aria-expanded={open} onClick={() => setOpen((o) => !o)}>
          {tr(completed === 1 ? chatText.steps.analyzed : chatText.steps.analyzedMany, { n: completed }, language)}
          {failed > 0 ? tr(chatText.steps.failed, { n: failed }, language) : ''}{' '}
          {failed > 0 ? <X size={11} className="chat-bad" aria-hidden /> : <Zap size={11} className="chat-good" aria-hidden />}
          {open ? <ChevronDown size={11} aria-hidden /> : <ChevronRight size={11} aria-hidden />}
        </button>
      )}
      {open && !running && (
        <div className="chat-pills">
          {shown.map((step, n) => (
            <StepPill key={step.toolCallId ?? `${step.displayName ?? step.tool}-${n}`} step={step} />
          ))}
        </div>
      )}
    </div>
  );
}

function StepPill({ step }: { step: ToolStep }) {
  const language = useLanguage();
  const [open, setOpen] = useState(false);
  const [copied, flashCopied] = useFlash(1500);
  const label = pillLabel(step.tool, step.displayName);
  const badge = sourceBadge(step.tool);
  const query = queryLine(step.args);
  const sourceId = step.toolCallId;
  const pin = useDashboardPinsStore((s) => (sourceId ? s.pins.find((p) => p.sourceMessageId === sourceId && p.sourceToolName === step.tool) : undefined));
  const tabular = isTabularOutput(step.output_preview);
  const toolName = step.tool ?? label;

  const togglePin = () => {
    const store = useDashboardPinsStore.getState();
    if (pin) {
      store.removePin(pin.id);
      showToast('info', tr(chatText.pins.unpinned, { name: toolName }, language));
      return;
    }
    const parsed = parseOutput(step.output_preview);
    if (!parsed.ok) return;
    if (store.hasPin(sourceId, step.tool)) {
      showToast('info', tr(chatText.pins.already, { name: toolName }, language));
      return;
    }
    const added = store.addPin({ title: label || toolName, kind: outputPinKind(parsed.value), payload: parsed.value, sourceMessageId: sourceId, sourceToolName: step.tool });
    if (added) showToast('success', tr(chatText.pins.pinned, { name: toolName }, language));
  };

  const StatusIcon = step.status === 'running' ? Loader2 : step.status === 'failed' ? X : Check;
  return (
    <div className="chat-pill">
      <button type="button" className="chat-pill__head" aria-expanded={open} onClick={() => setOpen((o) => !o)}>
        <StatusIcon size={11} className={step.status === 'running' ? 'chat-spin' : step.status === 'failed' ? 'chat-bad' : 'chat-good'} aria-hidden />
        <span className="chat-pill__label">{label}</span>
        {open ? <ChevronDown size={11} aria-hidden /> : <ChevronRight size={11} aria-hidden />}
      </button>
      {open && (
        <div className="chat-pill__body">
          <div>
            {tr(chatText.steps.source, undefined, language)} <span className={`chat-badge chat-badge--${badge.tone}`}>{badge.label}</span>{' '}
            <span className={step.status === 'failed' ? 'chat-bad' : ''}>
              {tr(step.status === 'completed' ? chatText.steps.completed : step.status === 'failed' ? chatText.steps.failedWord : chatText.steps.running, undefined, language)}
            </span>
          </div>
          {query && (
            <div data-testid="chat-pill-query">
              {tr(chatText.steps.query, undefined, language)} {query}
            </div>
          )}
          <div className="chat-pill__actions">
            {step.output_preview && (
              <button type="button" className="chat-link" title={tr(chatText.steps.copyRawTip, undefined, language)} onClick={() => void copyText(stripMarker(step.output_preview ?? '')).then(flashCopied)}>
                {copied ? tr(chatText.answer.copied, undefined, language) : tr(chatText.steps.copyRaw, undefined, language)}
              </button>
            )}
            {pin ? (
              <button type="button" className="chat-link" title={tr(chatText.steps.unpinWidgetTip, undefined, language)} onClick={togglePin}>
                {tr(chatText.steps.unpinWidget, undefined, language)}
              </button>
            ) : (
              <button
                type="button"
                className="chat-link"
                disabled={!tabular}
                title={tr(tabular ? chatText.steps.openWidgetTip : chatText.steps.genericTip, undefined, language)}
                onClick={togglePin}
              >
                {tr(chatText.steps.openWidget, undefined, language)}
              </button>
            )}
          </div>
        </div>
      )}
    </div>
  );
}
