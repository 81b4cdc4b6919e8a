// Running a widget analysis: the prompt built from the widget's rows goes to a new chat tab, shown
// under the analysis's name.
import { pick, type Language } from '../core';
import { setRoutingHint, useChatStore } from '../assistant';
import { useLayoutStore } from '../workspace';
import { buildPrompt } from './model/prompt';
import type { AnalysisOption } from './model/options';
import { widgetData } from './state/widgetData';

export function runAnalysis(option: AnalysisOption, widgetId: string, widgetTitle: string, language: Language): void {
  const prompt = buildPrompt(option, widgetId, widgetTitle, widgetData(widgetId));
  setRoutingHint(option.routingHint);
  useLayoutStore.getState().openColumn('chat');
  const chat = useChatStore.getState();
  chat.newTab();
  const label = `${pick(option.label, language)} - ${widgetTitle}`;
  void chat.sendMessage(label, label, prompt);
}
