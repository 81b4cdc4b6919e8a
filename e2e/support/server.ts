import { spawn, type ChildProcess } from 'node:child_process';
import { existsSync, mkdtempSync, rmSync } from 'node:fs';
import net from 'node:net';
import os from 'node:os';
import path from 'node:path';

export interface RunningServer {
  process: ChildProcess;
  dataDir: string;
  apiUrl: string;
  webUrl?: string;
  stop(): Promise<void>;
}

export interface ServerOptions {
  binary: string;
  port: number;
  webPort?: number;
  webRoot?: string;
  extraArgs?: string[];
}

function portIsFree(port: number): Promise<boolean> {
  return new Promise((resolve) => {
    const probe = net.createServer();
    probe.once('error', () => resolve(false));
    probe.listen(port, '127.0.0.1', () => probe.close(() => resolve(true)));
  });
}

/** Starts a real vexa-server with a fresh data directory and waits for its start-up lines. */
export async function startServer(options: ServerOptions): Promise<RunningServer> {
  if (!existsSync(options.binary)) {
    throw new Error(`vexa-server not found at ${options.binary}: run "make build" first`);
  }
  for (const port of [options.port, options.webPort]) {
    if (port && !(await portIsFree(port))) {
      throw new Error(`port ${port} is in use: stop any running "make run" before the end-to-end tests`);
    }
  }
  const dataDir = mkdtempSync(path.join(os.tmpdir(), 'vexa-e2e-'));
  const args = ['--host', '127.0.0.1', '--port', String(options.port), '--data-dir', dataDir];
  if (options.webRoot) args.push('--web-root', options.webRoot, '--web-port', String(options.webPort ?? 0));
  args.push(...(options.extraArgs ?? []));
  const child = spawn(options.binary, args, { stdio: ['ignore', 'pipe', 'pipe'] });

  let output = '';
  const started = new Promise<{ apiUrl: string; webUrl?: string }>((resolve, reject) => {
    const timer = setTimeout(() => reject(new Error(`vexa-server did not start within 20 s:\n${output}`)), 20_000);
    let apiUrl: string | undefined;
    let webUrl: string | undefined;
    child.stdout!.on('data', (chunk: Buffer) => {
      output += chunk.toString();
      apiUrl ??= /vexa-server listening on (\S+)/.exec(output)?.[1];
      webUrl ??= /vexa-server web build on (\S+)/.exec(output)?.[1];
      if (apiUrl && (webUrl || !options.webRoot)) {
        clearTimeout(timer);
        resolve({ apiUrl, webUrl });
      }
    });
    child.stderr!.on('data', (chunk: Buffer) => {
      output += chunk.toString();
      if (process.env.VEXA_E2E_SERVER_LOG) process.stderr.write(chunk);
    });
    child.once('exit', (code) => {
      clearTimeout(timer);
      reject(new Error(`vexa-server exited with ${code} before it was ready:\n${output}`));
    });
  });

  const { apiUrl, webUrl } = await started;
  return {
    process: child,
    dataDir,
    apiUrl,
    webUrl,
    async stop() {
      if (child.exitCode === null) {
        const exited = new Promise((resolve) => child.once('exit', resolve));
        child.kill('SIGTERM');
        await Promise.race([exited, new Promise((resolve) => setTimeout(resolve, 5000))]);
        if (child.exitCode === null) child.kill('SIGKILL');
      }
      rmSync(dataDir, { recursive: true, force: true });
    },
  };
}
