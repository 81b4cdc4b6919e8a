// The frame loads as a chunk of its own: the dock and the grid components are large, and the
// sign-in screens should not wait for them.
import { Suspense } from 'react';
import { lazyWithRecovery } from '../../core';
import { Spinner } from '../../ui';
import type { WorkspaceFrameProps } from './WorkspaceFrame';

const load = () => import('./WorkspaceFrame').then((module) => ({ default: module.WorkspaceFrameView }));
const Frame = lazyWithRecovery(load);

/** Starts loading the frame early, e.g. while the session is being restored. */
export function preloadWorkspaceFrame(): void {
  void load().catch(() => undefined);
}

/** The signed-in window. */
export function WorkspaceFrame(props: WorkspaceFrameProps) {
  return (
    <Suspense
      fallback={
        <div className="app-loading" style={{ position: 'fixed', inset: 0, display: 'flex', alignItems: 'center', justifyContent: 'center' }}>
          <Spinner size={22} />
        </div>
      }
    >
      <Frame {...props} />
    </Suspense>
  );
}
