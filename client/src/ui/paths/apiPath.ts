// Backend paths built from segments. Ids come from the backend, storage, backups and other
// applications' drag data, so each segment is encoded on its own: a "/" or "?" inside an id can never
// reach another endpoint, and "." or ".." (which URL parsers collapse) are refused outright.

export type PathSegment = string | number;

export class PathSegmentError extends Error {
  constructor(position: number, reason: string) {
    super(`Path segment ${position + 1} ${reason}`);
    this.name = 'PathSegmentError';
  }
}

function encodeSegment(segment: PathSegment, position: number): string {
  if (typeof segment === 'number') {
    if (!Number.isFinite(segment)) throw new PathSegmentError(position, 'is not a finite number');
    return String(segment);
  }
  if (typeof segment !== 'string') throw new PathSegmentError(position, 'is neither text nor a number');
  if (segment === '') throw new PathSegmentError(position, 'is empty');
  if (segment === '.' || segment === '..') throw new PathSegmentError(position, 'is a dot segment');
  return encodeURIComponent(segment);
}

/** "/watchlists/<id>/items" from ('watchlists', id, 'items'), each segment percent-encoded. */
export function apiPath(...segments: PathSegment[]): string {
  if (segments.length === 0) throw new PathSegmentError(-1, 'list is empty');
  return `/${segments.map(encodeSegment).join('/')}`;
}

export type QueryValue = string | number | boolean | null | undefined;

/**
 * Appends a query with each name and value percent-encoded, in the order given; missing and empty values
 * are left out. Spaces become "%20" (not "+"), which every server reads the same way.
 */
export function withQuery(path: string, params: Record<string, QueryValue> | readonly (readonly [string, QueryValue])[]): string {
  const entries = Array.isArray(params) ? params : Object.entries(params);
  const parts: string[] = [];
  for (const [name, value] of entries as [string, QueryValue][]) {
    if (value === undefined || value === null || value === '') continue;
    if (typeof value === 'number' && !Number.isFinite(value)) continue;
    parts.push(`${encodeURIComponent(name)}=${encodeURIComponent(String(value))}`);
  }
  if (parts.length === 0) return path;
  return `${path}${path.includes('?') ? '&' : '?'}${parts.join('&')}`;
}
