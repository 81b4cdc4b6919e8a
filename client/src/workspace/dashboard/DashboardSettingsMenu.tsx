// "Dashboard settings": the layout lock, reset, and every widget with its visible mark.
import { useCallback, useRef, useState } from 'react';
import { Check, Lock, RotateCcw, Settings2, Unlock } from 'lucide-react';
import { fill, pick, useLanguage } from '../../core';
import { useDismiss } from '../../ui';
import { DASHBOARD_TEXT } from './texts';

export interface MenuWidget {
  id: string;
  title: string;
  visible: boolean;
  isNew: boolean;
}

interface Props {
  widgets: MenuWidget[];
  locked: boolean;
  onToggleLock(): void;
  onReset(): void;
  onToggleWidget(id: string, visible: boolean): void;
}

export function DashboardSettingsMenu({ widgets, locked, onToggleLock, onReset, onToggleWidget }: Props) {
  const language = useLanguage();
  const [open, setOpen] = useState(false);
  const root = useRef<HTMLDivElement>(null);
  const closeMenu = useCallback(() => setOpen(false), []);

  useDismiss(open, root, closeMenu);

  const sorted = [...widgets].sort((a, b) => a.title.localeCompare(b.title, language));
  const shown = widgets.filter((w) => w.visible).length;

  return (
    <div className="wsg-menu" ref={root}>
      <button type="button" className="wsg-menu__button" aria-expanded={open} onClick={() => setOpen((o) => !o)}>
        <Settings2 size={13} aria-hidden />
        {pick(DASHBOARD_TEXT.settings, language)}
      </button>
      {open && (
        <div className="wsg-menu__popup" role="menu" aria-label={pick(DASHBOARD_TEXT.settings, language)}>
          <div className="wsg-menu__section">{pick(DASHBOARD_TEXT.layoutSection, language)}</div>
          <button type="button" role="menuitem" className="wsg-menu__item" onClick={onToggleLock}>
            {locked ? <Lock size={13} aria-hidden /> : <Unlock size={13} aria-hidden />}
            {pick(locked ? DASHBOARD_TEXT.locked : DASHBOARD_TEXT.unlocked, language)}
          </button>
          <button
            type="button"
            role="menuitem"
            className="wsg-menu__item"
            onClick={() => {
              onReset();
              setOpen(false);
            }}
          >
            <RotateCcw size={13} aria-hidden />
            {pick(DASHBOARD_TEXT.reset, language)}
          </button>
          <div className="wsg-menu__section">
            {pick(DASHBOARD_TEXT.widgetsSection, language)}
            <span className="wsg-menu__count">{fill(pick(DASHBOARD_TEXT.widgetCount, language), { shown, total: widgets.length })}</span>
          </div>
          <div className="wsg-menu__list">
            {sorted.map((widget) => (
              <button
                key={widget.id}
                type="button"
                role="menuitemcheckbox"
                aria-checked={widget.visible}
                className="wsg-menu__item"
                onClick={() => onToggleWidget(widget.id, widget.visible)}
              >
                <span className="wsg-menu__check">{widget.visible && <Check size={13} aria-hidden />}</span>
                <span className="wsg-menu__title">{widget.title}</span>
                {widget.isNew && <span className="wsg-new">{pick(DASHBOARD_TEXT.newBadge, language)}</span>}
              </button>
            ))}
          </div>
        </div>
      )}
    </div>
  );
}
