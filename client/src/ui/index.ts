// Public surface of this feature; other features import from here only.
export { Modal, type ModalProps } from './Modal';
export { ContextMenu, type ContextMenuEntry, type ContextMenuProps } from './ContextMenu';
export { menuPosition } from './menuPosition';
export { ProductMark } from './ProductMark';
export { Spinner } from './Spinner';
export { useDismiss } from './useDismiss';
export { useNow } from './useNow';

// The shared kit: number and time forms, outside links, backend paths, safe markdown, the price chart.
export * from './format';
export * from './links';
export * from './paths';
export { Markdown, type MarkdownProps } from './markdown/Markdown';
export { markdownSchema } from './markdown/schema';
export * from './chart';
