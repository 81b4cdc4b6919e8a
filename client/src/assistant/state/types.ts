// The chat's records: tabs, messages, tool steps and the pieces the backend sends about them.
import type { AssetClass } from '../../market';

export type ChatRole = 'user' | 'assistant';
export type ChatMode = 'deep' | 'fast';
export type Persona = 'analyst' | 'trader' | 'pm';
export type StepStatus = 'running' | 'completed' | 'failed';

export interface ToolStep {
  tool?: string;
  displayName?: string;
  status?: StepStatus | string;
  args?: Record<string, unknown>;
  output_preview?: string;
  toolCallId?: string;
  synthetic?: boolean;
}

export interface AnswerMetadata {
  confidence?: number;
  followUpSuggestions?: string[];
  mode?: string;
  [field: string]: unknown;
}

export interface WebSource {
  url: string;
  title?: string;
}

export interface AssetRef {
  symbol: string;
  type: AssetClass | string;
  name?: string;
}

export type AttachmentStatus = 'PROCESSING' | 'READY' | 'FAILED';

export interface AttachmentRecord {
  id: string;
  filename: string;
  mimeType: string;
  sizeBytes: number;
  status: AttachmentStatus;
  pageCount: number | null;
  errorMessage: string | null;
  createdAt: string;
  expiresAt: string;
  /** Only on the page, while the file is being sent: the share of it sent so far (0–1). */
  uploadProgress?: number;
}

export interface AttachmentRef {
  id: string;
  filename: string;
  pageCount: number | null;
  mimeType: string;
}

export interface ChatMessage {
  id: string;
  role: ChatRole;
  content: string;
  timestamp: number;
  isStreaming?: boolean;
  toolSteps?: ToolStep[];
  metadata?: AnswerMetadata;
  chartData?: unknown;
  sources?: WebSource[];
  suggestions?: string[];
  context?: AssetRef[];
  displayLabel?: string;
  llmContent?: string;
  attachments?: AttachmentRef[];
}

export interface StreamHandle {
  cancel(): void;
}

export interface ChatTab {
  id: string;
  conversationId: string | null;
  title: string;
  messages: ChatMessage[];
  isStreaming: boolean;
  currentContext: AssetRef[];
  abortController: StreamHandle | null;
  suggestions: string[];
  streamStartedAt: number;
  lastEventAt: number;
  pendingAttachments: AttachmentRecord[];
}

export interface ConversationSummary {
  id: string;
  title: string;
  lastMessage?: { content?: string };
  updatedAt?: string;
}

/** One event of an answer's stream, after the payload has been split into its parts. */
export type ChatStreamEvent =
  | { kind: 'text'; text: string }
  | { kind: 'tool_step'; data: string }
  | { kind: 'metadata'; data: string }
  | { kind: 'chart_data'; data: string }
  | { kind: 'suggestions'; data: string }
  | { kind: 'sources'; data: string }
  | { kind: 'disclaimer'; data: string }
  | { kind: 'done'; data: string };

export const NEW_CHAT_TITLE = 'New Chat';
