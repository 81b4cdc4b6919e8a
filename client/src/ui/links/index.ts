export { openOutsideLink, safeOutsideUrl, type OutsideLinkOptions } from './outsideLink';
