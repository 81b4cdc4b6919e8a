import { create } from 'zustand';

export type WorkspaceDialog = 'new' | 'manage' | 'templates' | null;

/** Which of the switcher's dialogs is open. */
export const useWorkspaceDialogStore = create<{ dialog: WorkspaceDialog; show(dialog: WorkspaceDialog): void }>((set) => ({
  dialog: null,
  show: (dialog) => set({ dialog }),
}));
