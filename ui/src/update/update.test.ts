import { afterEach, describe, expect, it, vi } from 'vitest';
import { MALFORMED_MANIFEST, checkFailureText, checkForUpdate, manifestUrl } from './checkForUpdate';
import { CHECK_TIMED_OUT } from './checkTimeLimit';
import { compareVersions } from './compareVersions';
import { chooseDownloadUrl } from './downloadLink';
import { LARGEST_MANIFEST_BYTES, MANIFEST_TOO_LARGE } from './manifestBody';
import { openDownloadLink } from './openDownloadLink';
import { installFakeBridge, removeFakeBridge } from '../testing/fakeBridge';

describe('compareVersions', () => {
  it.each([
    ['0.0.2', '0.0.1', 1],
    ['0.0.1', '0.0.1', 0],
    ['0.0.1.0', '0.0.1', 0],
    ['1.10.0', '1.9.9', 1],
    ['1.2.3-beta', '1.2.3', 0],
    ['V2.0.0', '0.0.1', -1],
    ['0.1', '0.0.9', 1],
    ['', '0.0.0', 0],
  ])('%s against %s gives %i', (a, b, expected) => {
    expect(compareVersions(a, b)).toBe(expected);
  });

  const nines = '9'.repeat(400);
  it.each([
    ['equal to itself', `1.${nines}`, `1.${nines}`, 0],
    ['newer than one digit shorter', `1.${nines}`, `1.${nines.slice(1)}`, 1],
    ['older in its last digit', `1.${nines}8`, `1.${nines}9`, -1],
    ['equal to the same number without leading zeros', `0.${'0'.repeat(500)}1`, '0.1', 0],
  ])('compares a part far past what a number holds digit by digit: %s', (_, a, b, expected) => {
    expect(compareVersions(a, b)).toBe(expected);
  });
});

const MANIFEST_URL = 'https://updates.example.test/latest.json';
const WINDOWS_UA = 'Mozilla/5.0 (Windows NT 10.0; Win64; x64) AppleWebKit/537.36';
const LINUX_UA = 'Mozilla/5.0 (X11; Linux x86_64) AppleWebKit/605.1.15';
const MAC_UA = 'Mozilla/5.0 (Macintosh; Intel Mac OS X 10_15_7) AppleWebKit/605.1.15';

/** A fetch that answers every request with one response, recording how it was asked. */
function serving(body: string, status = 200) {
  const request = vi.fn(async (_url: RequestInfo | URL, _init?: RequestInit) =>
    new Response(body, { status }),
  );
  return request as typeof request & typeof fetch;
}

const check = (body: string, status = 200, userAgent = WINDOWS_UA) =>
  checkForUpdate('0.0.1', { fetch: serving(body, status), manifestUrl: MANIFEST_URL, userAgent });

describe('the update check', () => {
  it('asks for the manifest past every cache and builds the update record', async () => {
    const request = serving(
      JSON.stringify({
        version: '0.0.2',
        releaseDate: '2025-01-02',
        notes: '修复问题',
        downloads: { windows: 'setup.exe', mac: 'https://cdn.example.test/app.dmg' },
        extra: true,
      }),
    );
    const update = await checkForUpdate('0.0.1', {
      fetch: request,
      manifestUrl: MANIFEST_URL,
      userAgent: WINDOWS_UA,
    });
    expect(request).toHaveBeenCalledWith(MANIFEST_URL, expect.objectContaining({ cache: 'no-store' }));
    expect(update).toEqual({
      version: '0.0.2',
      releaseDate: '2025-01-02',
      notes: '修复问题',
      downloadUrl: 'https://updates.example.test/setup.exe',
    });
  });

  it.each(['0.0.1', '0.0.1.0', '0.0.0'])('finds no update when %s is published', async (version) => {
    expect(await check(JSON.stringify({ version }))).toBeNull();
  });

  it.each([
    ['a 404', 'Not found', 404, '更新检查失败：404'],
    ['a server error', '{}', 503, '更新检查失败：503'],
    ['a version that is a number', '{"version": 2}', 200, MALFORMED_MANIFEST],
    ['a manifest that is an array', '["0.0.2"]', 200, MALFORMED_MANIFEST],
    ['a manifest of null', 'null', 200, MALFORMED_MANIFEST],
  ])('fails on %s with its text', async (_, body, status, text) => {
    await expect(check(body, status)).rejects.toThrow(text);
  });

  it('reads a manifest of up to 64 KiB and refuses a larger one unread', async () => {
    const manifest = JSON.stringify({ version: '0.0.2' });
    const padded = (size: number) => manifest + ' '.repeat(size - manifest.length);
    expect(await check(padded(LARGEST_MANIFEST_BYTES))).toMatchObject({ version: '0.0.2' });
    await expect(check(padded(LARGEST_MANIFEST_BYTES + 1))).rejects.toThrow(MANIFEST_TOO_LARGE);
  });

  describe('against a server that never answers', () => {
    afterEach(() => vi.useRealTimers());

    /** A fetch that settles only when its request is aborted, as a real one does. */
    const hanging = vi.fn(
      (_url: RequestInfo | URL, init?: RequestInit) =>
        new Promise<Response>((_, reject) =>
          init?.signal?.addEventListener('abort', () => reject(init.signal?.reason)),
        ),
    ) as unknown as typeof fetch;

    it('gives up after 10 s', async () => {
      vi.useFakeTimers();
      const outcome = checkForUpdate('0.0.1', { fetch: hanging, manifestUrl: MANIFEST_URL });
      const settled = vi.fn();
      outcome.then(settled, settled);
      await vi.advanceTimersByTimeAsync(9_999);
      expect(settled).not.toHaveBeenCalled();
      await vi.advanceTimersByTimeAsync(1);
      await expect(outcome).rejects.toThrow(CHECK_TIMED_OUT);
    });

    it('stops at once when its caller stops it', async () => {
      const caller = new AbortController();
      const outcome = checkForUpdate('0.0.1', {
        fetch: hanging,
        manifestUrl: MANIFEST_URL,
        signal: caller.signal,
      });
      caller.abort(new Error('left the page'));
      await expect(outcome).rejects.toThrow('left the page');
    });
  });

  it('fails with the JSON reader message on a body that is not JSON', async () => {
    const failure = await check('<html>maintenance</html>').catch((error: unknown) => error);
    expect(failure).toBeInstanceOf(SyntaxError);
    expect(checkFailureText(failure)).toBe((failure as Error).message);
  });

  it('reports a failure that is no error object with the generic sentence', () => {
    expect(checkFailureText('offline')).toBe('更新检查失败');
    expect(checkFailureText(new TypeError('Failed to fetch'))).toBe('Failed to fetch');
  });

  it('takes the manifest address from the build origin with the fixed path', () => {
    expect(manifestUrl('https://updates.vantrel.invalid')).toBe(
      'https://updates.vantrel.invalid/latest.json',
    );
    expect(manifestUrl('http://127.0.0.1:8123/')).toBe('http://127.0.0.1:8123/latest.json');
  });
});

describe('the download link', () => {
  const downloads = {
    windows: 'win/setup.exe',
    mac: 'https://cdn.example.test/app.dmg',
    linux: 'linux/vantrel-desktop.deb',
  };

  it.each([
    ['Windows takes the windows link, next to the manifest', downloads, WINDOWS_UA,
      'https://updates.example.test/win/setup.exe'],
    ['Linux takes the linux link', downloads, LINUX_UA,
      'https://updates.example.test/linux/vantrel-desktop.deb'],
    ['Linux without a linux link gets none, not the mac one',
      { windows: 'win/setup.exe', mac: 'https://cdn.example.test/app.dmg' }, LINUX_UA, undefined],
    ['macOS takes the mac link', downloads, MAC_UA, 'https://cdn.example.test/app.dmg'],
    ['no downloads give no link', undefined, WINDOWS_UA, undefined],
    ['an empty link gives no link', { windows: '' }, WINDOWS_UA, undefined],
    ['a link that is not text gives no link', { linux: 42 }, LINUX_UA, undefined],
    // Only a download over HTTPS is offered.
    ['a plain HTTP link gives no link', { mac: 'http://cdn.example.test/app.dmg' }, MAC_UA,
      undefined],
    ['a script link gives no link', { linux: 'javascript:alert(1)' }, LINUX_UA, undefined],
    ['a file link gives no link', { windows: 'file:///C:/setup.exe' }, WINDOWS_UA, undefined],
    ['a link that cannot be resolved gives no link', { mac: 'https://[bad' }, MAC_UA, undefined],
  ])('%s', (_, given, userAgent, expected) => {
    expect(chooseDownloadUrl(given, userAgent, MANIFEST_URL)).toBe(expected);
  });

  it('resolves a relative link against a manifest served over plain HTTP to no link', () => {
    expect(chooseDownloadUrl({ mac: 'app.dmg' }, MAC_UA, 'http://127.0.0.1:8123/latest.json'))
      .toBeUndefined();
  });

  it('leaves out the link when there is none, keeping missing notes missing', async () => {
    expect(await check(JSON.stringify({ version: '1.0.0', notes: 7 }))).toEqual({
      version: '1.0.0',
      releaseDate: undefined,
      notes: undefined,
    });
  });
});

describe('opening the download link', () => {
  afterEach(() => {
    removeFakeBridge();
    vi.restoreAllMocks();
  });

  it('asks the shell first and opens nothing itself when that works', async () => {
    const bridge = installFakeBridge();
    const openUrl = vi.spyOn(bridge, 'openUrl');
    const open = vi.spyOn(window, 'open').mockReturnValue(null);
    await openDownloadLink('https://cdn.example.test/app.dmg');
    expect(openUrl).toHaveBeenCalledWith('https://cdn.example.test/app.dmg');
    expect(open).not.toHaveBeenCalled();
  });

  it('opens a new browsing context when the shell refuses or is absent', async () => {
    const bridge = installFakeBridge();
    vi.spyOn(bridge, 'openUrl').mockRejectedValue('not allowed');
    const open = vi.spyOn(window, 'open').mockReturnValue(null);
    await openDownloadLink('https://cdn.example.test/a');
    removeFakeBridge();
    await openDownloadLink('https://cdn.example.test/b');
    expect(open.mock.calls).toEqual([
      ['https://cdn.example.test/a', '_blank', 'noopener,noreferrer'],
      ['https://cdn.example.test/b', '_blank', 'noopener,noreferrer'],
    ]);
  });
});
