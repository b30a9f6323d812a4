import { platformKey } from './platformKey';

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
  if (typeof downloads !== 'object' || downloads === null) return undefined;
  const link = (downloads as Record<string, unknown>)[platformKey(userAgent)];
  if (typeof link !== 'string' || link === '' || !URL.canParse(link, base)) return undefined;
  const resolved = new URL(link, base);
  return resolved.protocol === 'https:' ? resolved.href : undefined;
}
