// Public surface of this feature; other features import from here only.
export { Modal, type ModalProps } from './Modal';
export { ContextMenu, type ContextMenuEntry, type ContextMenuProps } from './ContextMenu';
export { menuPosition } from './menuPosition';
export { ProductMark } from './ProductMark';
export { Spinner } from './Spinner';
export { useDismiss } from './useDismiss';
export { useNow } from './useNow';

// The shared kit: number and time forms, outside links, backend paths, safe markdown, the price chart.
// Markdown and the chart load their libraries on first use, so the kit costs the first screen little.
export * from './format';
export * from './links';
export * from './paths';
export { Markdown, preloadMarkdown } from './markdown/LazyMarkdown';
export type { MarkdownProps } from './markdown/Markdown';
export * from './chart';
