// Building blocks of the asset panel's sections: the framed section with its analysis button, the
// loading wrapper with its late "unavailable" line, and small label/value rows.
import { useEffect, useRef, useState, type ReactNode } from 'react';
import { ChevronDown, Sparkles } from 'lucide-react';
import { pick, say, useLanguage } from '../../core';
import type { AssetDescriptor } from '../../market';
import { useDismiss } from '../../ui';
import { sectionKinds, type AnalysisKind } from '../model/analyses';
import { ASSET_TEXT, KIND_TEXT } from '../texts';
import { runAnalysis } from './runAnalysis';

export const sectionAnchor = (symbol: string, key: string) => `vexa-section-${symbol.toUpperCase()}-${key.toLowerCase()}`;

export function AnalyzeButton({ asset, kind }: { asset: AssetDescriptor; kind: AnalysisKind }) {
  const language = useLanguage();
  const [open, setOpen] = useState(false);
  const menu = useRef<HTMLDivElement>(null);
  useDismiss(open, menu, () => setOpen(false));
  const text = KIND_TEXT[kind];
  const label = pick(text.label, language);
  return (
    <div className="ast-analyze" ref={menu}>
      <button
        type="button"
        className="ast-analyze__run"
        title={say(ASSET_TEXT.ai.run, { label, symbol: asset.symbol }, language)}
        onClick={() => runAnalysis(asset, kind, label)}
      >
        <Sparkles size={12} aria-hidden /> {say(ASSET_TEXT.ai.analyze, { name: pick(text.short, language) }, language)}
      </button>
      <button type="button" className="ast-analyze__more" aria-label={pick(ASSET_TEXT.ai.more, language)} title={pick(ASSET_TEXT.ai.more, language)} onClick={() => setOpen((o) => !o)}>
        <ChevronDown size={12} aria-hidden />
      </button>
      {open && (
        <div className="ast-menu" role="menu">
          <div className="ast-menu__title">{pick(ASSET_TEXT.ai.tooltip, language)}</div>
          {sectionKinds(kind).map((k, i) => (
            <button
              key={k}
              type="button"
              role="menuitem"
              className="ast-menu__item"
              onClick={() => {
                setOpen(false);
                runAnalysis(asset, k, pick(KIND_TEXT[k].label, language));
              }}
            >
              <span>{pick(KIND_TEXT[k].label, language)}</span>
              {i === 0 && <span className="ast-tag">{pick(ASSET_TEXT.ai.recommended, language)}</span>}
              <small>{pick(KIND_TEXT[k].description, language)}</small>
            </button>
          ))}
        </div>
      )}
    </div>
  );
}

export interface SectionProps {
  title: string;
  subtitle?: string;
  asset: AssetDescriptor;
  kind?: AnalysisKind;
  anchor?: string;
  badge?: ReactNode;
  children: ReactNode;
  testId?: string;
}

export function Section({ title, subtitle, asset, kind, anchor, badge, children, testId }: SectionProps) {
  return (
    <section className="ast-section" id={anchor ? sectionAnchor(asset.symbol, anchor) : undefined} data-testid={testId}>
      <header className="ast-section__head">
        <h3>{title}</h3>
        {subtitle && <span className="ast-section__sub">{subtitle}</span>}
        {badge}
        {kind && <AnalyzeButton asset={asset} kind={kind} />}
      </header>
      {children}
    </section>
  );
}

export const UNAVAILABLE_AFTER_MS = 10_000;

/**
 * A part loading on its own: a skeleton first; still nothing after ten seconds, the label with
 * "unavailable" and Retry (unless hidden); a load that ends without data shows nothing.
 */
export function LoadingWrapper({
  loading,
  hasData,
  label,
  onRetry,
  hideUnavailable,
  children,
}: {
  loading: boolean;
  hasData: boolean;
  label: string;
  onRetry(): void;
  hideUnavailable?: boolean;
  children: ReactNode;
}) {
  const language = useLanguage();
  const [late, setLate] = useState(false);
  useEffect(() => {
    if (!loading || hasData) return;
    const timer = setTimeout(() => setLate(true), UNAVAILABLE_AFTER_MS);
    return () => {
      clearTimeout(timer);
      setLate(false);
    };
  }, [loading, hasData]);
  if (hasData) return <>{children}</>;
  if (!loading) return null;
  if (!late) return <div className="ast-skeleton" data-testid="section-skeleton" aria-busy="true" />;
  if (hideUnavailable) return null;
  return (
    <div className="ast-unavailable">
      {say(ASSET_TEXT.unavailable, { label }, language)}{' '}
      <button type="button" className="ast-link" onClick={onRetry}>
        {pick(ASSET_TEXT.retry, language)}
      </button>
    </div>
  );
}

export function Stat({ label, value, tone }: { label: string; value: ReactNode; tone?: 'up' | 'down' | 'warn' }) {
  return (
    <div className="ast-stat">
      <span className="ast-stat__label">{label}</span>
      <span className={`ast-stat__value${tone ? ` ast-${tone}` : ''}`}>{value}</span>
    </div>
  );
}
