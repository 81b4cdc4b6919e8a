// A view whose code loads on first use, as a chunk of its own, with a quiet placeholder meanwhile.
import { createElement, Suspense, type ComponentType } from 'react';
import { lazyWithRecovery, pick, useLanguage } from '../../core';

const LOADING = { en: 'Loading…', es: 'Cargando…' };

function Placeholder({ text }: { text?: { en: string; es: string } }) {
  const language = useLanguage();
  return <div className="mkt-view-loading">{pick(text ?? LOADING, language)}</div>;
}

export function lazyView<P extends object>(
  load: () => Promise<{ default: ComponentType<P> }>,
  loadingText?: { en: string; es: string },
): ComponentType<P> {
  const Lazy = lazyWithRecovery(load);
  const View = (props: P) => (
    <Suspense fallback={<Placeholder text={loadingText} />}>{createElement(Lazy as ComponentType<P>, props)}</Suspense>
  );
  return View;
}
