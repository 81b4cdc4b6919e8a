// @vitest-environment jsdom
import { lazy, Suspense, type ComponentType } from 'react';
import { act, cleanup, render } from '@testing-library/react';
import { afterEach, describe, expect, it } from 'vitest';
import { WidgetFrame } from './WidgetFrame';
import { registerWidgetBody, type WidgetBodyProps } from './widgetRegistry';

describe('widget frame', () => {
  afterEach(() => cleanup());

  it('keeps a body that is still loading inside its own widget, so the rest of the page stays shown', async () => {
    type BodyModule = { default: ComponentType<WidgetBodyProps> };
    let finish: (module: BodyModule) => void = () => undefined;
    const unregister = registerWidgetBody('slow-body', lazy(() => new Promise<BodyModule>((resolve) => (finish = resolve))));
    const { container } = render(
      <Suspense fallback={<p data-testid="page-fallback" />}>
        <div data-testid="page">
          <WidgetFrame widgetId="slow-body" title="Slow" isNew={false} locked={false} highlight={null} onAcknowledge={() => undefined} onRemove={() => undefined} />
        </div>
      </Suspense>,
    );
    expect(container.querySelector('[data-testid="page-fallback"]')).toBeNull();
    expect(container.querySelector('[data-testid="page"]')?.getAttribute('style') ?? '').not.toContain('none');
    expect(container.querySelector('[data-widget-id="slow-body"] .wsg-widget__loading')).not.toBeNull();

    await act(async () => finish({ default: () => <p data-testid="body">ready</p> }));
    expect(container.querySelector('[data-widget-id="slow-body"] [data-testid="body"]')?.textContent).toBe('ready');
    unregister();
  });
});
