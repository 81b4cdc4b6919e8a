// Puts the AI activity feed into the page: the chat's live items go to its store, and the feed is
// emptied at sign-out so the next account never sees this one's steps.
import { onSessionReset } from '../../account';
import { onWindowEvent } from '../../workspace';
import { provideActivitySink } from './liveItems';
import { installPush } from './push/install';
import { activityStore } from './store';

let installed = false;

export function installActivity(): void {
  if (installed) return;
  installed = true;
  provideActivitySink({ pushLive: (item) => activityStore.getState().pushLive(item) });
  const reset = () => activityStore.getState().reset();
  onWindowEvent('vexa:auth-logout', reset);
  onSessionReset(reset);
  installPush();
}
