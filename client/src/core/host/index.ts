export * from './commands';
export { hostFetch } from './http';
export { loadStoreFile, type HostStoreFile } from './store';
