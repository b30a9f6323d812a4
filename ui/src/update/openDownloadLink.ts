import { nativeBridge } from '../native/bridge';

/** Opens the link in the system's browser; if the shell cannot, the page opens it itself. */
export async function openDownloadLink(url: string): Promise<void> {
  const opened = await (nativeBridge()?.openUrl(url).then(
    () => true,
    () => false,
  ) ?? false);
  if (opened) return;
  try {
    window.open(url, '_blank', 'noopener,noreferrer');
  } catch {
    // Nowhere left to report it: the dialog simply stays open.
  }
}
