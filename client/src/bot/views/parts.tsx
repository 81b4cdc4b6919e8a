// Small pieces the dashboard's views share: figures with a sign colour, the status dot, key figure cards.
import { pick, useLanguage, type TextPair } from '../../core';
import { signTone, statusTone } from '../model/format';

export function Signed({ value, children, className }: { value: number | null | undefined; children: React.ReactNode; className?: string }) {
  return <span className={`bot-tone bot-tone--${signTone(value)}${className ? ` ${className}` : ''}`}>{children}</span>;
}

export function StatusDot({ status, title }: { status: string | null | undefined; title?: string }) {
  return <span className={`bot-dot bot-dot--${statusTone(status)}`} title={title} aria-hidden />;
}

export function FigureCard({ label, hint, children }: { label: TextPair; hint?: TextPair; children: React.ReactNode }) {
  const language = useLanguage();
  return (
    <div className="bot-card" title={hint ? pick(hint, language) : undefined}>
      <span className="bot-card__label">{pick(label, language)}</span>
      <span className="bot-card__value">{children}</span>
    </div>
  );
}
