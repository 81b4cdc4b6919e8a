import { X } from 'lucide-react';
import { pick, useLanguage } from '../core/i18n/language';
import { Markdown, Modal, openOutsideLink, safeOutsideUrl } from '../ui';
import { safeColor } from '../ui/safeColor';
import { isHttpsUrl, isHttpUrl, type Announcement } from './types';

const TEXT = {
  dismiss: { en: 'Dismiss', es: 'Descartar' },
  open: { en: 'Learn more', es: 'Más información' },
};

const TINTS: Record<string, string> = {
  announcement: 'gold',
  update_available: 'gold',
  maintenance: 'orange',
  update_required: 'red',
};

/** A centred card tinted by the announcement's type. */
export function AnnouncementCard({ announcement, onDismiss }: { announcement: Announcement; onDismiss: () => void }) {
  const language = useLanguage();
  const tint = TINTS[announcement.type ?? ''] ?? 'gold';
  const dismissible = announcement.dismissible !== false;
  const icon = announcement.icon;
  const accent = safeColor(announcement.accentColor);
  return (
    <Modal onClose={dismissible ? onDismiss : undefined} labelledBy="announcement-title" className={`announcement announcement--${tint}`}>
      {dismissible && (
        <button type="button" className="modal-close" aria-label={pick(TEXT.dismiss, language)} title={pick(TEXT.dismiss, language)} onClick={onDismiss}>
          <X size={16} aria-hidden />
        </button>
      )}
      {icon && !isHttpUrl(icon) && (
        <div className="announcement__icon">
          <span>{icon}</span>
        </div>
      )}
      {isHttpsUrl(icon) && (
        <div className="announcement__icon">
          <img src={icon} alt="" referrerPolicy="no-referrer" />
        </div>
      )}
      <h2 id="announcement-title" style={accent ? { color: accent } : undefined}>
        {announcement.title}
      </h2>
      {announcement.subtitle && <p className="announcement__subtitle">{announcement.subtitle}</p>}
      {announcement.bodyMarkdown && <Markdown text={announcement.bodyMarkdown} />}
      <div className="announcement__actions">
        {safeOutsideUrl(announcement.ctaUrl) && (
          <button
            type="button"
            className="btn btn--primary"
            onClick={() => {
              void openOutsideLink(announcement.ctaUrl);
              onDismiss();
            }}
          >
            {announcement.ctaLabel || pick(TEXT.open, language)}
          </button>
        )}
        {dismissible && (
          <button type="button" className="btn btn--ghost" onClick={onDismiss}>
            {announcement.secondaryLabel || pick(TEXT.dismiss, language)}
          </button>
        )}
      </div>
    </Modal>
  );
}
