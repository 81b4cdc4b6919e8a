// Where a user can download the latest build when an in-place update is impossible: a deployment
// setting, defaulting to the backend's own download page.
import { API_URL } from '../core/config/buildSettings';

const configured = (import.meta.env as Record<string, string | undefined>).VEXA_DOWNLOAD_PAGE_URL;

export const downloadPageUrl = (typeof configured === 'string' && configured.trim()) || `${API_URL}/download`;
