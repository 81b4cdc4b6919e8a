// The alert overlays of the window: the drawer, the composer and the triggered-rule toasts, opened
// by window intents from the palette, the widget, notifications and the chat.
import { useState } from 'react';
import { useWindowEvent } from '../../workspace';
import type { AlertOperator } from '../model/types';
import { AlertComposer, type ComposerInitial } from './AlertComposer';
import { AlertsDrawer } from './AlertsDrawer';
import { AlertToasts } from './AlertToasts';
import { OPERATORS } from '../model/types';
import './alerts.css';

const MEMO_MAX = 200;

function initialOf(payload: { symbol?: unknown; operator?: unknown; threshold?: unknown; message?: unknown }): ComposerInitial {
  return {
    symbol: typeof payload.symbol === 'string' ? payload.symbol.toUpperCase().slice(0, 20) : '',
    operator: OPERATORS.includes(payload.operator as AlertOperator) ? (payload.operator as AlertOperator) : 'GT',
    threshold: typeof payload.threshold === 'number' && Number.isFinite(payload.threshold) ? String(payload.threshold) : '',
    message: typeof payload.message === 'string' ? payload.message.slice(0, MEMO_MAX) : '',
  };
}

export function AlertsHost() {
  const [drawerOpen, setDrawerOpen] = useState(false);
  const [composer, setComposer] = useState<{ initial: ComposerInitial; key: number } | null>(null);
  useWindowEvent('vexa:open-alerts-drawer', () => setDrawerOpen(true));
  useWindowEvent('vexa:open-alert-composer', (payload) => setComposer({ initial: initialOf(payload), key: Date.now() }));

  return (
    <>
      {drawerOpen && (
        <AlertsDrawer
          onClose={() => setDrawerOpen(false)}
          onNewAlert={() => setComposer({ initial: initialOf({}), key: Date.now() })}
        />
      )}
      {composer && <AlertComposer key={composer.key} initial={composer.initial} onClose={() => setComposer(null)} />}
      <AlertToasts onOpenDrawer={() => setDrawerOpen(true)} />
    </>
  );
}
