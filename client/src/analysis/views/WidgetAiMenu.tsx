// The "AI" menu in a Dashboard widget's header: the analyses of the widget's pod, the recommended one
// first. While it is open the widget is drawn above its neighbours so the list is never covered.
import { useCallback, useEffect, useLayoutEffect, useRef, useState } from 'react';
import { createPortal } from 'react-dom';
import { ChevronDown, Sparkles } from 'lucide-react';
import { pick, say, useLanguage } from '../../core';
import { menuPosition, useDismiss } from '../../ui';
import { OPTIONS_BY_SET, isRecommended } from '../model/options';
import { menuPodOf } from '../model/pods';
import { runAnalysis } from '../run';
import { ANALYSIS_TEXT as T } from '../texts';
import './analysis.css';

const RAISED = 'wai-raised';

export default function WidgetAiMenu({ widgetId, title }: { widgetId: string; title: string }) {
  const language = useLanguage();
  const [open, setOpen] = useState(false);
  const [place, setPlace] = useState<{ left: number; top: number } | null>(null);
  const button = useRef<HTMLButtonElement>(null);
  const menu = useRef<HTMLDivElement>(null);
  const close = useCallback(() => setOpen(false), []);
  useDismiss(open, menu, close);

  useEffect(() => {
    if (!open) return;
    const frame = button.current?.closest('.react-grid-item') ?? button.current?.closest('.wsg-widget');
    frame?.classList.add(RAISED);
    return () => frame?.classList.remove(RAISED);
  }, [open]);

  useLayoutEffect(() => {
    if (!open) return;
    const anchor = button.current?.getBoundingClientRect();
    const box = menu.current?.getBoundingClientRect();
    if (!anchor || !box) return;
    setPlace(menuPosition({ x: anchor.right - box.width, y: anchor.bottom + 4 }, box, { width: window.innerWidth, height: window.innerHeight }));
  }, [open]);

  const pod = menuPodOf(widgetId);
  if (!pod) return null;
  const options = OPTIONS_BY_SET[pod.set];
  const label = say(T.menuFor, { title }, language);

  return (
    <>
      <button
        ref={button}
        type="button"
        className={`wai-button${open ? ' is-open' : ''}`}
        title={label}
        aria-label={label}
        aria-haspopup="menu"
        aria-expanded={open}
        data-testid={`widget-ai-${widgetId}`}
        // The header is the drag handle, and a press that reached the window would close the menu again.
        onMouseDown={(event) => event.stopPropagation()}
        onClick={() => {
          setPlace(null);
          setOpen((was) => !was);
        }}
      >
        <Sparkles size={11} aria-hidden />
        {pick(T.button, language)}
        <ChevronDown size={11} aria-hidden />
      </button>
      {open &&
        createPortal(
          <div
            ref={menu}
            className="wai-menu"
            role="menu"
            aria-label={label}
            data-testid="widget-ai-menu"
            style={place ? { left: place.left, top: place.top } : { visibility: 'hidden', left: 0, top: 0 }}
          >
            <div className="wai-menu__pod">{pick(pod.name, language)}</div>
            {options.map((option) => {
              const recommended = isRecommended(option);
              return (
                <button
                  key={option.id}
                  type="button"
                  role="menuitem"
                  className={`wai-option${recommended ? ' wai-option--recommended' : ''}`}
                  onClick={() => {
                    setOpen(false);
                    runAnalysis(option, widgetId, title, language);
                  }}
                >
                  <span className="wai-option__label">
                    {pick(option.label, language)}
                    {recommended && <span className="wai-tag">{pick(T.recommended, language)}</span>}
                  </span>
                  <span className="wai-option__description">{pick(option.description, language)}</span>
                </button>
              );
            })}
          </div>,
          document.body,
        )}
    </>
  );
}
