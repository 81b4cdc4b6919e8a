/// <reference types="vitest/config" />
import { defineConfig } from 'vite';
import react from '@vitejs/plugin-react';

export default defineConfig({
  plugins: [react()],
  // Build settings reach the code as import.meta.env.VEXA_*; see src/core/config/buildSettings.ts.
  envPrefix: 'VEXA_',
  server: { host: '127.0.0.1', port: 3002, strictPort: true },
  preview: { host: '127.0.0.1', port: 3002, strictPort: true },
  build: { target: 'es2022', sourcemap: false, chunkSizeWarningLimit: 1500 },
  test: {
    // Pure modules run in Node; component tests opt into a DOM with a @vitest-environment jsdom comment.
    environment: 'node',
    include: ['src/**/*.test.{ts,tsx}', 'eslint/**/*.test.js'],
    restoreMocks: true,
    // Tests that load a feature's whole module graph afresh take seconds on a busy two-core machine;
    // the default five-second limit turned that into failures that said nothing about the code.
    testTimeout: 20_000,
  },
});
