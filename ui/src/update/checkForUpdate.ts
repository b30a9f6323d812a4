// The once-per-start look at the published manifest of the newest release.
import { withTimeLimit } from './checkTimeLimit';
import { compareVersions } from './compareVersions';
import { chooseDownloadUrl } from './downloadLink';
import { readManifestBody } from './manifestBody';

export const MANIFEST_PATH = '/latest.json';
export const DEFAULT_UPDATE_ORIGIN = 'https://updates.vantrel.invalid';
export const MALFORMED_MANIFEST = '更新信息格式不正确';
export const CHECK_FAILED = '更新检查失败';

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
    body = await readManifestBody(response);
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
