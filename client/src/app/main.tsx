import { StrictMode } from 'react';
import { createRoot } from 'react-dom/client';
import { App } from './App';
import { ConnectionBanner } from '../core/api/ConnectionBanner';
import { scheduleReloadFlagClear } from '../core/persistence/chunkRecovery';
import { prepareBeforeRender } from './startup';
import { ErrorBoundary } from '../core/telemetry/ErrorBoundary';
import './app.css';

prepareBeforeRender();

const root = document.getElementById('root');
if (root) {
  createRoot(root).render(
    <StrictMode>
      <ConnectionBanner />
      <ErrorBoundary scope="root">
        <App />
      </ErrorBoundary>
    </StrictMode>,
  );
  scheduleReloadFlagClear();
}
