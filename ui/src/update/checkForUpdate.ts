// The once-per-start look at the published manifest of the newest release.
import { compareVersions } from './compareVersions';

export const MANIFEST_PATH = '/latest.json';
export const DEFAULT_UPDATE_ORIGIN = 'https://updates.vantrel.invalid';
export const MALFORMED_MANIFEST = '更新信息格式不正确';
export const MANIFEST_TOO_LARGE = '更新信息过大';
export const CHECK_TIMED_OUT = '更新检查超时';
export const CHECK_FAILED = '更新检查失败';

/** A manifest is a few hundred bytes; the server is not ours to trust with more. */
export const LARGEST_MANIFEST_BYTES = 64 * 1024;
/** A server that does not answer within this time is given up on. */
export const CHECK_TIME_LIMIT_MS = 10_000;

export interface UpdateRecord {
  version: string;
  /** Copied as published, never shown. */
  releaseDate: unknown;
  notes: string | undefined;
  /** Absent when the manifest offers no link for this platform. */
  downloadUrl?: string;
}

export interface UpdateCheckOptions {
  signal?: AbortSignal;
  fetch?: typeof fetch;
  manifestUrl?: string;
  userAgent?: string;
}

/** The manifest's address: the build's update origin with the fixed path. */
export function manifestUrl(origin: string = import.meta.env.VITE_UPDATE_URL || DEFAULT_UPDATE_ORIGIN) {
  return new URL(MANIFEST_PATH, origin).href;
}

type Fields = Record<string, unknown>;
const isObject = (value: unknown): value is Fields => typeof value === 'object' && value !== null;

/** The manifest's `downloads` key for the platform the user agent names. */
function platformKey(userAgent: string): 'windows' | 'linux' | 'mac' {
  const agent = userAgent.toLowerCase();
  if (agent.includes('windows')) return 'windows';
  return agent.includes('linux') ? 'linux' : 'mac';
}

/**
 * The platform's link resolved against the manifest's address, or none: a platform never gets
 * another platform's download. Only an HTTPS link is offered: any other scheme would hand the
 * system's opener whatever the server names.
 */
export function chooseDownloadUrl(
  downloads: unknown,
  userAgent: string,
  base: string,
): string | undefined {
  if (!isObject(downloads)) return undefined;
  const link = downloads[platformKey(userAgent)];
  if (typeof link !== 'string' || link === '' || !URL.canParse(link, base)) return undefined;
  const resolved = new URL(link, base);
  return resolved.protocol === 'https:' ? resolved.href : undefined;
}

/** The body as text, refused as soon as it grows past `limit` bytes. */
async function readText(response: Response, limit: number): Promise<string> {
  if (!response.body) return '';
  const reader = response.body.getReader();
  const decoder = new TextDecoder();
  let text = '';
  let size = 0;
  for (;;) {
    const { done, value } = await reader.read();
    if (done) return text + decoder.decode();
    size += value.byteLength;
    if (size > limit) {
      void reader.cancel();
      throw new Error(MANIFEST_TOO_LARGE);
    }
    text += decoder.decode(value, { stream: true });
  }
}

/** A signal that aborts with the caller's or once the time limit has passed. */
function withTimeLimit(caller: AbortSignal | undefined) {
  const limit = new AbortController();
  const timer = setTimeout(() => limit.abort(new Error(CHECK_TIMED_OUT)), CHECK_TIME_LIMIT_MS);
  const follow = () => limit.abort(caller?.reason);
  if (caller?.aborted) follow();
  caller?.addEventListener('abort', follow, { once: true });
  const release = () => {
    clearTimeout(timer);
    caller?.removeEventListener('abort', follow);
  };
  return { signal: limit.signal, release };
}

/**
 * Resolves with the update record when the published version is newer than `currentVersion`,
 * with null when it is not, and fails with the text the user would be told.
 */
export async function checkForUpdate(
  currentVersion: string,
  options: UpdateCheckOptions = {},
): Promise<UpdateRecord | null> {
  const url = options.manifestUrl ?? manifestUrl();
  const request = options.fetch ?? fetch;
  const { signal, release } = withTimeLimit(options.signal);
  let body: string;
  try {
    const response = await request(url, { cache: 'no-store', signal });
    if (!response.ok) throw new Error(`${CHECK_FAILED}：${response.status}`);
    body = await readText(response, LARGEST_MANIFEST_BYTES);
  } finally {
    release();
  }
  const manifest: unknown = JSON.parse(body);
  if (!isObject(manifest) || typeof manifest.version !== 'string') {
    throw new Error(MALFORMED_MANIFEST);
  }
  if (compareVersions(manifest.version, currentVersion) !== 1) return null;
  const userAgent = options.userAgent ?? navigator.userAgent;
  const downloadUrl = chooseDownloadUrl(manifest.downloads, userAgent, url);
  return {
    version: manifest.version,
    releaseDate: manifest.releaseDate,
    notes: typeof manifest.notes === 'string' ? manifest.notes : undefined,
    ...(downloadUrl === undefined ? {} : { downloadUrl }),
  };
}

/** What a failed check reports: an error's own message, or the generic sentence. */
export function checkFailureText(failure: unknown): string {
  return failure instanceof Error ? failure.message : CHECK_FAILED;
}
