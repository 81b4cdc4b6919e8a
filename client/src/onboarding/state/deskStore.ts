// Whether the first-run desk screen covers the terminal. Decided at each sign-in; start-up moves
// such as the daily workspace switch wait until it closes.
import { createStore } from 'zustand/vanilla';
import { useStore } from 'zustand';

interface DeskState {
  showing: boolean;
}

export const deskStore = createStore<DeskState>()(() => ({ showing: false }));
export const useDeskShowing = () => useStore(deskStore, (s) => s.showing);

export const setDeskShowing = (showing: boolean) => {
  if (deskStore.getState().showing !== showing) deskStore.setState({ showing });
};
