// Puts the chat into the page: the answer stream behind the API client, the chat and pins sides of
// the workspace, the pinned-widget view, and the per-user resets of the session.
import { lazy } from 'react';
import { onSessionReset, onSignedIn } from '../account';
import { apiClient } from '../core';
import { onWindowEvent, provideWorkspaceIntegration, registerWidgetBody, type ChatAccess, type PinsAccess } from '../workspace';
import { setChatOwner, useChatStore } from './state/chatStore';
import { setRoutingHint } from './state/routingHint';
import { useChatFeedbackStore } from './state/useChatFeedbackStore';
import { useDashboardPinsStore } from './pins/usePinsStore';
import { pageStream } from './stream/transport';

let installed = false;

const chatAccess: ChatAccess = {
  ask: ({ text, routingHint }) => {
    const store = useChatStore.getState();
    if (store.activeTab().isStreaming) store.newTab();
    if (routingHint) setRoutingHint(routingHint);
    void useChatStore.getState().sendMessage(text);
  },
  openNewTab: () => useChatStore.getState().newTab(),
  stopStreaming: () => useChatStore.getState().stopStreaming(),
};

const pinsAccess: PinsAccess = {
  list: () => useDashboardPinsStore.getState().pins.map(({ id, title }) => ({ id, title })),
  remove: (id) => {
    useDashboardPinsStore.getState().removePin(id);
  },
  subscribe: (listener) => useDashboardPinsStore.subscribe((state, previous) => state.pins !== previous.pins && listener()),
};

export function installChat(): void {
  if (installed) return;
  installed = true;
  apiClient.setStreamImplementation(pageStream);
  provideWorkspaceIntegration({ chat: chatAccess, pins: pinsAccess });
  registerWidgetBody('pin', lazy(() => import('./pins/PinWidget')));
  onSignedIn(({ user }) => setChatOwner(user.id));
  onSessionReset(() => useChatFeedbackStore.getState().reset());
  onWindowEvent('vexa:set-chat-persona', ({ persona }) => {
    useChatStore.getState().setPersona(persona ?? null);
  });
}
