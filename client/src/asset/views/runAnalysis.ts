// Hands an analysis to the chat: a new tab with the asset as context, the short label on screen and
// the on-screen values ahead of the question for the model.
import { useChatStore } from '../../assistant';
import type { AssetDescriptor } from '../../market';
import { useLayoutStore } from '../../workspace';
import { analysisModelText, analysisPrompt } from '../model/analyses';
import { onScreenBlock } from '../model/onScreen';
import { newestEntry } from '../state/caches';

export function sendToChat(asset: AssetDescriptor, displayLabel: string, question: string): void {
  const layout = useLayoutStore.getState();
  if (layout.chatCollapsed) layout.toggleChat();
  const chat = useChatStore.getState();
  chat.newTab();
  chat.addContext({ symbol: asset.symbol, type: asset.type, name: asset.name });
  const block = onScreenBlock(asset.symbol, asset.type, newestEntry(asset.symbol), Date.now());
  void useChatStore.getState().sendMessage(displayLabel, displayLabel, analysisModelText(block, question));
}

export function runAnalysis(asset: AssetDescriptor, kind: string, label: string): void {
  sendToChat(asset, `${label} - ${asset.symbol}`, analysisPrompt(kind, asset.symbol, asset.type));
}
