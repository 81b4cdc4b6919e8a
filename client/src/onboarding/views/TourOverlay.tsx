import { useEffect, useLayoutEffect, useRef, useState } from 'react';
import { MousePointer2 } from 'lucide-react';
import { fill, pick, useLanguage } from '../../core';
import { ASSET_DRAG_TYPE, sendIntent, useLayoutStore } from '../../workspace';
import { cardPosition, type Box } from '../model/cardPosition';
import { findTour, type TourStep } from '../model/tours';
import { tourStore, useTourStore } from '../state/tourStore';
import { TOURS_TEXT } from '../texts';
import '../onboarding.css';

const REMEASURE_MS = 300;

function anchorBox(anchor: string | undefined): Box | null {
  if (!anchor) return null;
  const element = document.querySelector(`[data-onboarding="${anchor}"]`);
  if (!element) return null;
  const rect = element.getBoundingClientRect();
  return rect.width > 0 && rect.height > 0 ? { left: rect.left, top: rect.top, width: rect.width, height: rect.height } : null;
}

/** The step's anchor box, measured again while the step shows: panels open, load and move under it. */
function useAnchorBox(step: TourStep | undefined): Box | null {
  const [box, setBox] = useState<Box | null>(null);
  useEffect(() => {
    if (!step) return;
    const measure = () =>
      setBox((previous) => {
        const next = anchorBox(step.anchor);
        const same = previous && next && ['left', 'top', 'width', 'height'].every((k) => previous[k as keyof Box] === next[k as keyof Box]);
        return same ? previous : next;
      });
    measure();
    const timer = setInterval(measure, REMEASURE_MS);
    window.addEventListener('resize', measure);
    return () => {
      clearInterval(timer);
      window.removeEventListener('resize', measure);
    };
  }, [step]);
  return box;
}

/** The advancing actions: a drop of an asset, or the palette's shortcut, completes the step. */
function useAdvance(step: TourStep | undefined): void {
  useEffect(() => {
    if (!step?.advance) return;
    if (step.advance === 'drag') {
      const onDrop = (event: DragEvent) => {
        if (event.dataTransfer?.types.includes(ASSET_DRAG_TYPE)) tourStore.getState().next('drag');
      };
      document.addEventListener('drop', onDrop, true);
      return () => document.removeEventListener('drop', onDrop, true);
    }
    const onKey = (event: KeyboardEvent) => {
      if ((event.metaKey || event.ctrlKey) && event.key.toLowerCase() === 'k') tourStore.getState().next('shortcut');
    };
    window.addEventListener('keydown', onKey, true);
    return () => window.removeEventListener('keydown', onKey, true);
  }, [step]);
  useEffect(() => {
    if (!step?.autoMs) return;
    const timer = setTimeout(() => tourStore.getState().next('auto'), step.autoMs);
    return () => clearTimeout(timer);
  }, [step]);
}

/** The running tour's current card, beside its anchor or centred, over the terminal. */
export function TourOverlay() {
  const language = useLanguage();
  const status = useTourStore((s) => s.status);
  const tourId = useTourStore((s) => s.currentTourId);
  const stepIndex = useTourStore((s) => s.step);
  const tour = status === 'running' && tourId ? findTour(tourId) : undefined;
  const step = tour?.steps[stepIndex];
  const box = useAnchorBox(step);
  useAdvance(step);
  const card = useRef<HTMLDivElement>(null);
  const [size, setSize] = useState({ width: 320, height: 160 });
  const [viewport, setViewport] = useState({ width: window.innerWidth, height: window.innerHeight });

  useLayoutEffect(() => {
    if (!card.current) return;
    const { offsetWidth: width, offsetHeight: height } = card.current;
    setSize((s) => (s.width === width && s.height === height ? s : { width, height }));
  }, [step, language]);

  useEffect(() => {
    const onResize = () => setViewport({ width: window.innerWidth, height: window.innerHeight });
    window.addEventListener('resize', onResize);
    return () => window.removeEventListener('resize', onResize);
  }, []);

  useEffect(() => {
    if (!step) return;
    const onKey = (event: KeyboardEvent) => {
      if (event.key !== 'Escape') return;
      tourStore.getState().skip('esc');
    };
    window.addEventListener('keydown', onKey, true);
    return () => window.removeEventListener('keydown', onKey, true);
  }, [step]);

  if (!tour || !step) return null;
  const position = cardPosition(box, step.placement, size, viewport);
  const primary = () => {
    const opensList = step.opensTourList;
    tourStore.getState().next('click');
    if (opensList) {
      useLayoutStore.getState().openSettingsTab();
      sendIntent('vexa:scroll-to-tours');
    }
  };

  return (
    <div className="onb-tour" data-testid="tour-overlay">
      {box && !position.centred && (
        <div className="onb-tour__outline" style={{ left: box.left - 4, top: box.top - 4, width: box.width + 8, height: box.height + 8 }} aria-hidden />
      )}
      <div
        ref={card}
        className={`onb-tour__card${position.centred ? ' is-centred' : ''}`}
        style={{ left: position.left, top: position.top }}
        role="dialog"
        aria-labelledby="onb-tour-title"
        data-tour={tour.meta.id}
        data-step={stepIndex}
      >
        <div className="onb-muted onb-tour__count">{fill(pick(TOURS_TEXT.stepOf, language), { n: stepIndex + 1, total: tour.steps.length })}</div>
        <h3 id="onb-tour-title">{pick(step.title, language)}</h3>
        <p>{pick(step.body, language)}</p>
        {step.showDragGhost && (
          <div className="onb-tour__ghost" aria-hidden>
            <MousePointer2 size={14} /> → 💬
          </div>
        )}
        <div className="onb-tour__actions">
          {step.secondaryLabel && (
            <button type="button" className="btn btn--ghost btn--small" onClick={() => tourStore.getState().skip('button')}>
              {pick(step.secondaryLabel, language)}
            </button>
          )}
          {step.primaryLabel && (
            <button type="button" className="btn btn--primary btn--small" onClick={primary}>
              {pick(step.primaryLabel, language)}
            </button>
          )}
        </div>
      </div>
    </div>
  );
}
