// The alerts bell of the web build and touch devices, where no menu opens the drawer: the unread count
// on a red badge, "9+" above nine.
import { Bell } from 'lucide-react';
import { isGuestUser, useAuthStore } from '../../account';
import { platformFlags, say, useLanguage } from '../../core';
import { sendIntent } from '../../workspace';
import { useAlertRules } from '../state/stores';
import { ALERT_TEXT as T } from '../texts';
import './alerts.css';

export const badgeText = (unread: number) => (unread > 9 ? '9+' : String(unread));

export function AlertsBell() {
  const language = useLanguage();
  const user = useAuthStore((s) => s.user);
  const signedIn = useAuthStore((s) => s.isAuthenticated);
  const unread = useAlertRules((s) => s.unreadTriggeredIds.size);
  if (!(platformFlags.isWebBuild || platformFlags.isTouch) || !signedIn || !user || isGuestUser(user)) return null;
  return (
    <button
      type="button"
      className="al-bell"
      title={say(T.bell.title, undefined, language)}
      aria-label={say(T.bell.label, undefined, language)}
      onClick={() => sendIntent('vexa:open-alerts-drawer')}
    >
      <Bell size={14} aria-hidden />
      {unread > 0 && (
        <span className="al-bell__badge" data-testid="alerts-bell-badge">
          {badgeText(unread)}
        </span>
      )}
    </button>
  );
}
