import { existsSync } from 'node:fs';
import path from 'node:path';
import { BACKEND_PORT, SERVER_BINARY, WEB_BUILD, WEB_PORT } from './addresses';
import { startServer } from './server';

// One real backend for the whole run, serving the web build as well; each run gets a fresh data directory.
export default async function globalSetup(): Promise<() => Promise<void>> {
  if (!existsSync(path.join(WEB_BUILD, 'index.html'))) {
    throw new Error(`web build not found in ${WEB_BUILD}: run "make build" first`);
  }
  const server = await startServer({
    binary: SERVER_BINARY,
    port: BACKEND_PORT,
    webPort: WEB_PORT,
    webRoot: WEB_BUILD,
    // The whole suite signs in from one address, far more often than a person would.
    extraArgs: ['--dev', '--auth-rate-limit', '100000'],
  });
  process.env.VEXA_E2E_DATA_DIR = server.dataDir;
  return () => server.stop();
}
