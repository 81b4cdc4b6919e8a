import { useRef, useState } from 'react';
import { ChevronDown, ChevronRight } from 'lucide-react';
import { say, useLanguage } from '../../core';
import { useWindowEvent } from '../../workspace';
import { BackupRestoreSection } from '../backup/BackupRestoreSection';
import { SETTINGS_TEXT as T } from '../texts';

/** The collapsible "Advanced" block holding backup and restore; open unless the user folds it. */
export function AdvancedSection() {
  const language = useLanguage();
  const [open, setOpen] = useState(true);
  const root = useRef<HTMLElement>(null);
  useWindowEvent('vexa:open-advanced-settings', () => {
    setOpen(true);
    // The section's body exists only after the next frame's render.
    requestAnimationFrame(() => root.current?.scrollIntoView({ behavior: 'smooth', block: 'start' }));
  });
  return (
    <section ref={root} className="stg-section" data-settings-block="advanced">
      <button type="button" className="stg-collapse" aria-expanded={open} aria-controls="stg-advanced-body" onClick={() => setOpen((o) => !o)}>
        {open ? <ChevronDown size={14} aria-hidden /> : <ChevronRight size={14} aria-hidden />}
        <span className="stg-section__title">{say(T.advanced.title, undefined, language)}</span>
      </button>
      {open && (
        <div id="stg-advanced-body">
          <BackupRestoreSection />
        </div>
      )}
    </section>
  );
}
