// Dashboard widget "Morning Brief": the newest brief, or what to do to get one. An empty brief with
// the morning brief switched on is generated once per mount without asking.
import { useCallback, useEffect, useRef, useState } from 'react';
import { MessageSquare, RefreshCw } from 'lucide-react';
import { useAuthStore } from '../../account';
import { say, useLanguage, type TextPair } from '../../core';
import { Markdown, Spinner } from '../../ui';
import { useChatStore } from '../../assistant';
import { useLayoutStore } from '../../workspace';
import { briefingApi } from '../api';
import {
  briefErrorText,
  discussPrompt,
  emptyStatus,
  enableChange,
  generatedLabel,
  hasContent,
  morningEnabled,
  readBrief,
  readConfig,
  systemZone,
  type Brief,
  type BriefConfig,
} from '../model/brief';
import { BRIEF_WIDGET_TEXT as T } from '../texts';
import './memory.css';

interface View {
  loading: boolean;
  brief: Brief | null;
  config: BriefConfig | null;
  error: TextPair | null;
}

const online = () => typeof navigator === 'undefined' || navigator.onLine !== false;

function Skeleton() {
  return (
    <div className="mem-brief__skeleton" aria-hidden>
      {[0, 1, 2].map((i) => (
        <div key={i} className="mem-brief__line" />
      ))}
    </div>
  );
}

export default function MorningBriefWidget() {
  const language = useLanguage();
  const t = (pair: TextPair, values?: Record<string, string | number>) => say(pair, values, language);
  const signedIn = useAuthStore((s) => s.isAuthenticated && !s.isGuest);
  const [view, setView] = useState<View>({ loading: true, brief: null, config: null, error: null });
  const [running, setRunning] = useState(false);
  const generatedOnce = useRef(false);
  const mounted = useRef(true);

  const load = useCallback(async () => {
    setView((v) => ({ ...v, loading: true }));
    let brief: Brief;
    try {
      brief = readBrief(await briefingApi.latest());
    } catch (error) {
      if (mounted.current) setView({ loading: false, brief: null, config: null, error: briefErrorText(error, online()) });
      return;
    }
    const config = await briefingApi.config().then(readConfig, () => null);
    if (mounted.current) setView({ loading: false, brief, config, error: null });
  }, []);

  const act = useCallback(
    async (step: () => Promise<unknown>) => {
      setRunning(true);
      try {
        await step();
      } catch (error) {
        if (mounted.current) setView((v) => ({ ...v, error: briefErrorText(error, online()) }));
        return;
      } finally {
        if (mounted.current) setRunning(false);
      }
      await load();
    },
    [load],
  );

  useEffect(() => {
    mounted.current = true;
    if (signedIn) void load();
    return () => {
      mounted.current = false;
    };
  }, [signedIn, load]);

  const { brief, config, error, loading } = view;
  useEffect(() => {
    if (!brief?.empty || error || loading || running || generatedOnce.current || !morningEnabled(config)) return;
    generatedOnce.current = true;
    void act(briefingApi.generate);
  }, [brief, config, error, loading, running, act]);

  if (!signedIn || (loading && !brief && !error)) {
    return (
      <div className="mem-brief" data-testid="morning-brief">
        <Skeleton />
      </div>
    );
  }

  const refresh = (
    <button type="button" className="icon-button" title={t(T.refresh)} aria-label={t(T.refresh)} disabled={loading || running} onClick={() => void load()}>
      <RefreshCw size={13} aria-hidden className={loading ? 'mem-spin' : undefined} />
    </button>
  );

  if (error) {
    return (
      <div className="mem-brief" data-testid="morning-brief">
        <div className="mem-brief__head">
          <span className="mem-grow" />
          {refresh}
        </div>
        <p className="mem-error" role="alert" data-testid="morning-brief-error">
          {t(error)}
        </p>
      </div>
    );
  }

  if (!brief || brief.empty) {
    const enabled = morningEnabled(config);
    const status = emptyStatus(config, systemZone());
    return (
      <div className="mem-brief" data-testid="morning-brief">
        <p className="mem-muted" data-testid="morning-brief-status">
          {running ? (
            <>
              <Spinner size={13} /> {t(T.generating)}
            </>
          ) : (
            t(status.text, status.values)
          )}
        </p>
        <div className="mem-brief__actions">
          {enabled ? (
            <button type="button" className="btn btn--primary btn--small" disabled={running} onClick={() => void act(briefingApi.generate)}>
              {t(T.generateNow)}
            </button>
          ) : (
            <button
              type="button"
              className="btn btn--primary btn--small"
              disabled={running}
              onClick={() => void act(() => briefingApi.config(enableChange(config, language, systemZone())))}
            >
              {t(T.enable)}
            </button>
          )}
          <button type="button" className="btn btn--ghost btn--small" onClick={() => useLayoutStore.getState().openSettingsTab()}>
            {t(T.configure)}
          </button>
        </div>
      </div>
    );
  }

  const discuss = () => {
    useLayoutStore.getState().openColumn('chat');
    const chat = useChatStore.getState();
    chat.newTab();
    const label = t(T.discussLabel);
    void chat.sendMessage(label, label, discussPrompt(brief, language));
  };

  return (
    <div className="mem-brief" data-testid="morning-brief">
      <div className="mem-brief__head">
        <span className="mem-muted" data-testid="morning-brief-time">
          {generatedLabel(brief.generatedAt, language)}
        </span>
        <span className="mem-grow" />
        {refresh}
      </div>
      <div className="mem-brief__body">
        {!hasContent(brief) ? (
          <p className="mem-muted">{t(T.noContent)}</p>
        ) : brief.body ? (
          <Markdown text={brief.body} />
        ) : (
          <div className="mem-brief__card">
            {brief.title && <h4>{brief.title}</h4>}
            {brief.summary && <p>{brief.summary}</p>}
            {brief.bullets.length > 0 && (
              <>
                <h5>{t(T.keyPoints)}</h5>
                <ul className="mem-dots mem-dots--green">
                  {brief.bullets.map((b, i) => (
                    <li key={i}>{b}</li>
                  ))}
                </ul>
              </>
            )}
            {brief.whatToWatch.length > 0 && (
              <>
                <h5>{t(T.whatToWatch)}</h5>
                <ul className="mem-dots mem-dots--gold">
                  {brief.whatToWatch.map((b, i) => (
                    <li key={i}>{b}</li>
                  ))}
                </ul>
              </>
            )}
          </div>
        )}
      </div>
      {hasContent(brief) && (
        <button type="button" className="btn btn--secondary btn--small mem-brief__discuss" onClick={discuss}>
          <MessageSquare size={13} aria-hidden /> {t(T.discuss)}
        </button>
      )}
    </div>
  );
}
