import path from 'node:path';
import { fileURLToPath } from 'node:url';

// The client builds point at the local development addresses, so the end-to-end server listens there.
export const BACKEND_PORT = 3001;
export const WEB_PORT = 3002;
export const BACKEND_URL = `http://127.0.0.1:${BACKEND_PORT}`;
export const WEB_URL = `http://127.0.0.1:${WEB_PORT}`;

export const REPO_ROOT = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '..', '..');
export const SERVER_BINARY = process.env.VEXA_SERVER_BIN ?? path.join(REPO_ROOT, 'build', 'server', 'vexa-server');
export const HOST_BINARY = process.env.VEXA_HOST_BIN ?? path.join(REPO_ROOT, 'build', 'host', 'vexa-terminal');
export const WEB_BUILD = path.join(REPO_ROOT, 'client', 'dist', 'web');
