import { useEffect, useRef, type ReactNode } from 'react';
import { createPortal } from 'react-dom';

export interface ModalProps {
  children: ReactNode;
  /** Called for Escape, a click outside and the close button; omitted, the modal cannot be dismissed that way. */
  onClose?: () => void;
  labelledBy?: string;
  className?: string;
  /** The full-window form covers the whole page instead of a centred card. */
  fullWindow?: boolean;
}

/**
 * A dialog over the page. Escape and clicks outside close it only when it has an onClose.
 * It is drawn at the end of the document: inside a dashboard widget or a dock panel (moved by CSS
 * transforms) a fixed backdrop would otherwise cover only that widget and cut the dialog off.
 */
export function Modal({ children, onClose, labelledBy, className, fullWindow }: ModalProps) {
  const panel = useRef<HTMLDivElement>(null);

  useEffect(() => {
    const onKey = (event: KeyboardEvent) => {
      if (event.key !== 'Escape') return;
      event.stopPropagation();
      event.preventDefault();
      onClose?.();
    };
    window.addEventListener('keydown', onKey, true);
    panel.current?.focus();
    return () => window.removeEventListener('keydown', onKey, true);
  }, [onClose]);

  return createPortal(
    <div
      className={`ui-modal-backdrop${fullWindow ? ' ui-modal-backdrop--full' : ''}`}
      onMouseDown={(event) => {
        if (event.target === event.currentTarget) onClose?.();
      }}
    >
      <div
        ref={panel}
        className={`ui-modal${fullWindow ? ' ui-modal--full' : ''}${className ? ` ${className}` : ''}`}
        role="dialog"
        aria-modal="true"
        aria-labelledby={labelledBy}
        tabIndex={-1}
      >
        {children}
      </div>
    </div>,
    document.body,
  );
}
