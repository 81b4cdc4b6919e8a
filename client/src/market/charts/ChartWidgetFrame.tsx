// One provider widget inside our sandboxed frame page. Only messages from that frame (its window and
// its origin) are read, and messages to it name its origin. The frame is embedded once per mount:
// callers give it a key made of the widget type and settings, so a change embeds afresh.
import { useEffect, useReducer, useRef } from 'react';
import type { ChartWidgetProvider } from './widgetProvider';
import { frameMessage, readFrameReport, type ToFrame } from './widgetFrame';
import { FRAME_PROBE_MS, initialReadiness, readinessStep, READY_TIMEOUT_MS, wantsProbe, type WidgetPhase } from './widgetReadiness';
import type { WidgetSpec } from './widgetSettings';

interface ChartWidgetFrameProps {
  provider: ChartWidgetProvider;
  widget: WidgetSpec;
  title: string;
  onPhase?(phase: WidgetPhase): void;
}

export function ChartWidgetFrame({ provider, widget, title, onPhase }: ChartWidgetFrameProps) {
  const frame = useRef<HTMLIFrameElement>(null);
  const [readiness, dispatch] = useReducer(readinessStep, provider.providerOrigin, initialReadiness);
  const send = (message: ToFrame) => frame.current?.contentWindow?.postMessage(frameMessage(message), provider.frameOrigin);

  useEffect(() => {
    const onMessage = (event: MessageEvent) => {
      if (event.origin !== provider.frameOrigin || !frame.current || event.source !== frame.current.contentWindow) return;
      const report = readFrameReport(event.data, Date.now());
      if (report) dispatch(report);
    };
    window.addEventListener('message', onMessage);
    return () => window.removeEventListener('message', onMessage);
  }, [provider.frameOrigin]);

  // From the script's load on: look for an embedded frame every 500 ms (twelve times at most), and
  // call time 12 s after the load.
  const latest = useRef(readiness);
  useEffect(() => {
    latest.current = readiness;
  });
  const loaded = readiness.phase === 'loaded';
  useEffect(() => {
    if (!loaded) return;
    const probe = setInterval(() => {
      if (wantsProbe(latest.current)) send({ kind: 'probe' });
    }, FRAME_PROBE_MS);
    const deadline = setTimeout(() => dispatch({ type: 'tick', at: Date.now() }), READY_TIMEOUT_MS);
    return () => {
      clearInterval(probe);
      clearTimeout(deadline);
    };
    // eslint-disable-next-line react-hooks/exhaustive-deps
  }, [loaded]);

  // The caller's callback may be a new function on every render; only a change of phase is reported.
  const report = useRef(onPhase);
  useEffect(() => {
    report.current = onPhase;
  });
  useEffect(() => report.current?.(readiness.phase), [readiness.phase]);

  return (
    <iframe
      ref={frame}
      className="mkt-widget-frame"
      title={title}
      src={provider.frameUrl}
      sandbox="allow-scripts allow-same-origin allow-popups"
      referrerPolicy="no-referrer"
      onLoad={() => send({ kind: 'embed', type: widget.type, settings: widget.settings })}
    />
  );
}
