// Public surface of this feature; other features import from here only.
import { lazyWithRecovery } from '../core';

/** The Explorer column's view, loaded as a chunk of its own on first show. */
export const ExplorerColumn = lazyWithRecovery(() => import('./views/ExplorerColumn'));
