export type ApiMethod = 'GET' | 'POST' | 'PUT' | 'PATCH' | 'DELETE' | 'SSE';

/** A non-success backend status: "METHOD path: status", and the detail after a space when given. */
export class ApiError extends Error {
  readonly status: number;
  readonly path: string;
  readonly method: ApiMethod;

  constructor(method: ApiMethod, path: string, status: number, detail?: string) {
    super(`${method} ${path}: ${status}${detail ? ` ${detail}` : ''}`);
    this.name = 'ApiError';
    this.status = status;
    this.path = path;
    this.method = method;
  }
}

export function isApiError(error: unknown): error is ApiError {
  return error instanceof ApiError;
}
