// @vitest-environment jsdom
import { act, cleanup, fireEvent, render, screen } from '@testing-library/react';
import { afterEach, describe, expect, it, vi } from 'vitest';
import { UpdateDialog } from './UpdateDialog';

describe('full-window update dialog', () => {
  afterEach(() => cleanup());

  it('swallows Escape and outside clicks for a forced update that is not dismissible', () => {
    const onClose = vi.fn();
    render(<UpdateDialog record={{ title: 'Update required', dismissible: false }} onClose={onClose} />);
    fireEvent.keyDown(window, { key: 'Escape' });
    fireEvent.mouseDown(document.querySelector('.ui-modal-backdrop')!);
    expect(onClose).not.toHaveBeenCalled();
    expect(screen.getByRole('button', { name: 'Update Now' })).toBeTruthy();
  });

  it('outside the host opens the action address in the browser and closes a dismissible dialog', async () => {
    const open = vi.spyOn(window, 'open').mockImplementation(() => null);
    const onClose = vi.fn();
    const onOutcome = vi.fn();
    render(
      <UpdateDialog
        record={{ title: 'New version', ctaLabel: 'Get it', ctaUrl: 'https://vexa.test/download', dismissible: true }}
        onClose={onClose}
        onOutcome={onOutcome}
      />,
    );
    await act(async () => fireEvent.click(screen.getByRole('button', { name: 'Get it' })));
    expect(open).toHaveBeenCalledWith('https://vexa.test/download', '_blank', 'noopener,noreferrer');
    expect(onOutcome).toHaveBeenCalledWith(true);
    expect(onClose).toHaveBeenCalled();
  });
});
