// Public surface of this feature; other features import from here only.
export { Modal, type ModalProps } from './Modal';
export { ProductMark } from './ProductMark';
export { Spinner } from './Spinner';
export { useDismiss } from './useDismiss';
