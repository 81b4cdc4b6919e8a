import type { ReactNode } from 'react';

/** One titled block of the settings page. */
export function Section({ id, title, children, className }: { id: string; title?: string; children: ReactNode; className?: string }) {
  return (
    <section className={`stg-section${className ? ` ${className}` : ''}`} data-settings-block={id} aria-labelledby={title ? `stg-${id}-title` : undefined}>
      {title && (
        <h3 className="stg-section__title" id={`stg-${id}-title`}>
          {title}
        </h3>
      )}
      {children}
    </section>
  );
}
