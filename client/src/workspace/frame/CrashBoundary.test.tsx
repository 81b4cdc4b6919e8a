// @vitest-environment jsdom
import { act, cleanup, fireEvent, render, screen } from '@testing-library/react';
import type { FunctionComponent } from 'react';
import { afterEach, describe, expect, it, vi } from 'vitest';
import { registerColumnBody, registerPanelBody } from '../layout/bodies';
import { PANEL_COMPONENTS } from '../layout/DockPanels';
import { Column } from './Column';
import { crashReportUrl } from './CrashBoundary';

let broken = true;
function Broken(): never | string {
  if (broken) throw new Error('cannot read the quotes');
  return 'settings are back';
}

const panel = (component: string, id: string) => {
  const View = PANEL_COMPONENTS[component] as unknown as FunctionComponent<Record<string, unknown>>;
  const api = { id, isActive: true, updateParameters: () => undefined, onDidActiveChange: () => ({ dispose: () => undefined }) };
  return <View api={api} params={{}} />;
};

describe('a view that throws', () => {
  const undo: (() => void)[] = [];
  afterEach(() => {
    cleanup();
    undo.splice(0).forEach((u) => u());
    broken = true;
  });

  it('shows its crash view in its own panel while the other panels and the columns keep working', async () => {
    vi.spyOn(console, 'error').mockImplementation(() => undefined);
    undo.push(
      registerPanelBody('settings', Broken),
      registerPanelBody('status', () => <p>status is fine</p>),
      registerColumnBody('chat', () => <p>chat is fine</p>),
      registerColumnBody('explorer', () => {
        throw new Error('explorer broke');
      }),
    );
    render(
      <>
        {panel('settings', 'settings')}
        {panel('status', 'status')}
        <Column column="chat" />
        <Column column="sidebar" />
      </>,
    );
    expect(screen.getByText('status is fine')).toBeTruthy();
    expect(screen.getByText('chat is fine')).toBeTruthy();
    const crashed = screen.getByTestId('crash-panel');
    expect(crashed.textContent).toContain('“Settings” stopped working');
    expect(crashed.textContent).toContain('cannot read the quotes');
    expect(screen.getByTestId('crash-column').textContent).toContain('“Explorer” stopped working');

    broken = false;
    await act(async () => fireEvent.click(screen.getAllByRole('button', { name: 'Retry' })[0]));
    expect(screen.getByText('settings are back')).toBeTruthy();
    expect(screen.queryByTestId('crash-panel')).toBeNull();
  });

  it('builds a report address that names the kind of view', () => {
    const url = new URL(crashReportUrl('https://issues.vexa.test/new', 'Settings', { message: 'boom' }, '', 'agent', 'panel'));
    expect(url.searchParams.get('title')).toBe('[workspace] Panel "Settings" crashed: boom');
    expect(url.searchParams.get('labels')).toBe('bug,workspace');
  });
});
