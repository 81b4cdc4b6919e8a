import { useCallback, useState } from 'react';
import { fill, pick, track, useLanguage } from '../../core';
import { Modal } from '../../ui';
import { showToast } from '../toasts/toast';
import { resolveWorkspaceIcon } from './icons';
import { applyDashboardTemplate } from './operations';
import { DASHBOARD_TEMPLATES, OFFERED_TEMPLATE_IDS, type DashboardTemplate } from './templates';
import { WORKSPACE_TEXT as T } from './texts';

const OFFERED = DASHBOARD_TEMPLATES.filter((t) => (OFFERED_TEMPLATE_IDS as readonly string[]).includes(t.id));

export function TemplatePicker({ onClose }: { onClose(): void }) {
  const language = useLanguage();
  const [chosen, setChosen] = useState<DashboardTemplate | null>(null);
  const back = useCallback(() => setChosen(null), []);
  const name = (t: DashboardTemplate) => pick({ en: t.name, es: t.nameEs }, language);

  const apply = (template: DashboardTemplate, createWorkspace: boolean) => {
    const result = applyDashboardTemplate(template.id, { createWorkspace, seedWatchlistIfEmpty: true });
    if (result) {
      track('template_applied', {
        templateId: result.templateId,
        createdWorkspace: createWorkspace,
        watchlistSeeded: result.watchlistSeeded,
      });
      showToast('success', fill(pick(T.applied, language), { name: name(template) }));
    }
    onClose();
  };

  return (
    <Modal onClose={chosen ? back : onClose} labelledBy="template-picker-title" className="wsw-dialog wsw-dialog--wide">
      {chosen ? (
        <>
          <h2 id="template-picker-title">{fill(pick(T.confirmTitle, language), { name: name(chosen) })}</h2>
          <p className="wsw-dialog__muted">{pick(T.confirmText, language)}</p>
          <div className="confirm-dialog__actions">
            <button type="button" className="btn btn--ghost" onClick={back}>
              {pick(T.back, language)}
            </button>
            <button type="button" className="btn btn--secondary" onClick={() => apply(chosen, true)}>
              {pick(T.saveAsNew, language)}
            </button>
            <button type="button" className="btn btn--primary" onClick={() => apply(chosen, false)}>
              {pick(T.apply, language)}
            </button>
          </div>
        </>
      ) : (
        <>
          <h2 id="template-picker-title">{pick(T.pickerTitle, language)}</h2>
          <p className="wsw-dialog__muted">{pick(T.pickerSubtitle, language)}</p>
          <div className="wsw-templates">
            {OFFERED.map((template) => {
              const { Icon } = resolveWorkspaceIcon(template.icon);
              return (
                <button key={template.id} type="button" className="wsw-templates__card" onClick={() => setChosen(template)}>
                  <Icon size={20} aria-hidden />
                  <span className="wsw-templates__name">{name(template)}</span>
                  <span className="wsw-templates__text">{pick({ en: template.description, es: template.descriptionEs }, language)}</span>
                  <span className="wsw-templates__count">{fill(pick(T.pickerWidgets, language), { n: template.layout.length })}</span>
                </button>
              );
            })}
          </div>
          <p className="wsw-dialog__note">{pick(T.pickerNote, language)}</p>
        </>
      )}
    </Modal>
  );
}
