import { useEffect, useRef, useState } from 'react';
import { Command, Eye, LayoutGrid, LineChart, MessageSquare, Sparkles, type LucideIcon } from 'lucide-react';
import { fill, pick, useLanguage } from '../../core';
import { useWindowEvent } from '../../workspace';
import { TOURS, type TourMeta } from '../model/tours';
import { replayTour, useTourStore } from '../state/tourStore';
import { TOURS_TEXT as T } from '../texts';
import '../onboarding.css';

const ICONS: Record<TourMeta['icon'], LucideIcon> = {
  sparkles: Sparkles,
  eye: Eye,
  'layout-grid': LayoutGrid,
  'line-chart': LineChart,
  command: Command,
  'message-square': MessageSquare,
};

/** How long the section stays outlined after something pointed the user to it. */
export const OUTLINE_MS = 2400;

/** The settings panel's "Tours & Tips": one card per tour with its state and a start button. */
export function ToursSection() {
  const language = useLanguage();
  const completed = useTourStore((s) => s.completed);
  const root = useRef<HTMLElement>(null);
  const [outlined, setOutlined] = useState(false);

  useWindowEvent('vexa:scroll-to-tours', () => {
    requestAnimationFrame(() => root.current?.scrollIntoView({ behavior: 'smooth', block: 'start' }));
    setOutlined(true);
  });
  useEffect(() => {
    if (!outlined) return;
    const timer = setTimeout(() => setOutlined(false), OUTLINE_MS);
    return () => clearTimeout(timer);
  }, [outlined]);

  return (
    <section ref={root} className={`stg-section onb-tours${outlined ? ' is-outlined' : ''}`} data-settings-block="tours" aria-labelledby="onb-tours-title">
      <h3 className="stg-section__title" id="onb-tours-title">
        {pick(T.heading, language)}
      </h3>
      <p className="onb-muted">{pick(T.intro, language)}</p>
      <div className="onb-tours__grid">
        {TOURS.map(({ meta }) => {
          const Icon = ICONS[meta.icon];
          const done = Boolean(completed[meta.id]);
          return (
            <div key={meta.id} className="onb-tours__card" data-testid={`tour-card-${meta.id}`}>
              <div className="onb-tours__head">
                <Icon size={16} aria-hidden />
                <strong>{pick(meta.title, language)}</strong>
                {done && <span className="onb-chip onb-chip--done">{pick(T.completed, language)}</span>}
              </div>
              <p className="onb-tours__text">{pick(meta.description, language)}</p>
              <div className="onb-tours__foot">
                <button type="button" className="btn btn--secondary btn--small" onClick={() => replayTour(meta.id)}>
                  {pick(done ? T.replay : T.start, language)}
                </button>
                <span className="onb-muted">
                  {fill(pick(T.minutes, language), { n: meta.estimateMinutes })}
                  {!done && pick(T.notStarted, language)}
                </span>
              </div>
            </div>
          );
        })}
      </div>
    </section>
  );
}
