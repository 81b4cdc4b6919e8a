// The web pages a research answer read, each opening outside the app.
import { useState } from 'react';
import { ChevronDown, ChevronRight, Globe } from 'lucide-react';
import { useLanguage } from '../../core';
import { openOutsideLink } from '../../ui';
import type { WebSource } from '../state/types';
import { chatText, tr } from '../texts';
import { faviconUrl, sourceDomain } from './sources';

function SourceIcon({ url }: { url: string }) {
  const [failed, setFailed] = useState(false);
  const icon = faviconUrl(url);
  if (!icon || failed) return <Globe size={14} className="chat-source__globe" aria-hidden />;
  return <img src={icon} width={16} height={16} alt="" onError={() => setFailed(true)} />;
}

export function SourcesList({ sources }: { sources: readonly WebSource[] }) {
  const language = useLanguage();
  const [open, setOpen] = useState(false);
  return (
    <div className="chat-sources">
      <button type="button" className="chat-steps__summary" aria-expanded={open} onClick={() => setOpen((o) => !o)}>
        <Globe size={12} className="chat-gold" aria-hidden />
        {tr(sources.length === 1 ? chatText.sources.analyzed : chatText.sources.analyzedMany, { n: sources.length }, language)}
        {open ? <ChevronDown size={11} aria-hidden /> : <ChevronRight size={11} aria-hidden />}
      </button>
      {open && (
        <ul className="chat-sources__list">
          {sources.map((source, n) => {
            const domain = sourceDomain(source.url);
            return (
              <li key={source.url}>
                <button type="button" className="chat-source" data-testid="chat-source" onClick={() => void openOutsideLink(source.url)}>
                  <SourceIcon url={source.url} />
                  <span className="chat-source__title">{source.title?.trim() || domain}</span>
                  <span className="chat-source__domain">{domain}</span>
                  <span className="chat-source__index">[{n + 1}]</span>
                </button>
              </li>
            );
          })}
        </ul>
      )}
    </div>
  );
}
