// The frame every dashboard widget gets: a header that is the drag handle, the NEW badge, remove
// with confirmation, and a crash view that keeps a failure inside the widget.
import { createElement, memo, Suspense, useState, useSyncExternalStore, type ComponentType } from 'react';
import { createPortal } from 'react-dom';
import { GripVertical, X } from 'lucide-react';
import { fill, pick, useLanguage } from '../../core';
import { Modal, Spinner } from '../../ui';
import { DASHBOARD_TEXT } from './texts';
import { subscribeWidgetBodies, widgetBodiesVersion, widgetBody } from './widgetRegistry';
import { CrashBoundary } from '../frame/CrashBoundary';

export const DRAG_HANDLE_CLASS = 'wsg-drag';

/** A widget-level action in the header (the AI analysis menu), installed by the feature that offers it. */
let headerAction: ComponentType<{ widgetId: string; title: string }> | null = null;
const headerListeners = new Set<() => void>();
export function registerWidgetHeaderAction(view: ComponentType<{ widgetId: string; title: string }> | null): void {
  headerAction = view;
  headerListeners.forEach((l) => l());
}
const subscribeHeader = (l: () => void) => {
  headerListeners.add(l);
  return () => headerListeners.delete(l);
};

export interface WidgetFrameProps {
  widgetId: string;
  title: string;
  transparent?: boolean;
  isNew: boolean;
  locked: boolean;
  highlight: 'highlight' | 'spotlight' | null;
  onAcknowledge(widgetId: string): void;
  onRemove(widgetId: string): void;
}

/** Redrawn only when its own props change: a board holds dozens of these. */
export const WidgetFrame = memo(function WidgetFrame({
  widgetId,
  title,
  transparent,
  isNew,
  locked,
  highlight,
  onAcknowledge,
  onRemove,
}: WidgetFrameProps) {
  const language = useLanguage();
  const [confirming, setConfirming] = useState(false);
  useSyncExternalStore(subscribeWidgetBodies, widgetBodiesVersion);
  const HeaderAction = useSyncExternalStore(subscribeHeader, () => headerAction);
  const Body = widgetBody(widgetId);
  const text = (pair: { en: string; es: string }, params?: Record<string, string>) => fill(pick(pair, language), params);
  const className = [
    'wsg-widget',
    transparent ? 'wsg-widget--transparent' : '',
    highlight ? `wsg-widget--${highlight}` : '',
  ]
    .filter(Boolean)
    .join(' ');

  return (
    <section
      className={className}
      data-widget-id={widgetId}
      data-onboarding="dashboard-widget"
      data-testid={`widget-${widgetId}`}
      aria-label={title}
      onPointerDownCapture={isNew ? () => onAcknowledge(widgetId) : undefined}
    >
      {transparent ? (
        <div className={`wsg-widget__strip ${locked ? '' : DRAG_HANDLE_CLASS}`} />
      ) : (
        <header className={`wsg-widget__header ${locked ? '' : DRAG_HANDLE_CLASS}`}>
          <h3 className="wsg-widget__title">{title}</h3>
          {isNew && (
            <button type="button" className="wsg-new" onClick={() => onAcknowledge(widgetId)}>
              {text(DASHBOARD_TEXT.newBadge)}
            </button>
          )}
          <span className="wsg-widget__spacer" />
          {HeaderAction && createElement(HeaderAction, { widgetId, title })}
          {!locked && (
            <>
              <button
                type="button"
                className="wsg-icon"
                title={text(DASHBOARD_TEXT.removeWidget)}
                aria-label={text(DASHBOARD_TEXT.removeWidget)}
                onMouseDown={(event) => event.stopPropagation()}
                onClick={() => setConfirming(true)}
              >
                <X size={13} aria-hidden />
              </button>
              <span className="wsg-icon wsg-icon--grip" title={text(DASHBOARD_TEXT.dragToMove)}>
                <GripVertical size={13} aria-hidden />
              </span>
            </>
          )}
        </header>
      )}
      <CrashBoundary view="widget" title={title} contentClassName="wsg-widget__content">
        {/* A body that still loads waits inside its own widget; unbounded, it would hide the whole frame. */}
        {Body ? (
          <Suspense fallback={<div className="wsg-widget__loading"><Spinner size={14} /></div>}>
            {createElement(Body, { widgetId, title })}
          </Suspense>
        ) : null}
      </CrashBoundary>
      {confirming &&
        createPortal(
        <Modal onClose={() => setConfirming(false)} labelledBy={`remove-${widgetId}`} className="confirm-dialog">
          <h2 id={`remove-${widgetId}`}>{text(DASHBOARD_TEXT.removeTitle)}</h2>
          <p>{text(DASHBOARD_TEXT.removeText, { title })}</p>
          <div className="confirm-dialog__actions">
            <button type="button" className="btn btn--ghost" onClick={() => setConfirming(false)}>
              {text(DASHBOARD_TEXT.cancel)}
            </button>
            <button
              type="button"
              className="btn btn--danger"
              onClick={() => {
                setConfirming(false);
                onRemove(widgetId);
              }}
            >
              {text(DASHBOARD_TEXT.remove)}
            </button>
          </div>
        </Modal>,
          document.body,
        )}
    </section>
  );
});
