// The Explorer's "AI Portfolio" button, drawn only for those the access rule lets in.
import { Bot } from 'lucide-react';
import { pick, useLanguage } from '../../core';
import { useLayoutStore } from '../../workspace';
import { useBotAccess } from '../state/stores';
import { BOT_TEXT as T } from '../texts';

export function AiPortfolioButton() {
  const language = useLanguage();
  const access = useBotAccess();
  if (access !== true) return null;
  return (
    <button type="button" onClick={() => useLayoutStore.getState().openBotPortfolioTab()}>
      <Bot size={12} aria-hidden /> {pick(T.button, language)}
    </button>
  );
}
