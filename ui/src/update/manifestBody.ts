export const MANIFEST_TOO_LARGE = '更新信息过大';

/** A manifest is a few hundred bytes; the server is not ours to trust with more. */
export const LARGEST_MANIFEST_BYTES = 64 * 1024;

/** The manifest's body as text, refused as soon as it grows past the largest size. */
export async function readManifestBody(response: Response): Promise<string> {
  if (!response.body) return '';
  const reader = response.body.getReader();
  const decoder = new TextDecoder();
  let text = '';
  let size = 0;
  for (;;) {
    const { done, value } = await reader.read();
    if (done) return text + decoder.decode();
    size += value.byteLength;
    if (size > LARGEST_MANIFEST_BYTES) {
      void reader.cancel();
      throw new Error(MANIFEST_TOO_LARGE);
    }
    text += decoder.decode(value, { stream: true });
  }
}
