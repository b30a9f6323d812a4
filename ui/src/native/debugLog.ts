import { nativeBridge } from './bridge';

/**
 * Writes "[frontend-debug] <text>" to the console and mirrors the text to the native side's
 * diagnostic output. Details follow the message as JSON; undefined properties are left out.
 */
export function debugLog(message: string, details?: Record<string, unknown>): void {
  const text = details === undefined ? message : `${message} ${JSON.stringify(details)}`;
  console.info(`[frontend-debug] ${text}`);
  const bridge = nativeBridge();
  if (bridge) bridge.invoke('frontend_debug_log', { message: text }).catch(() => {});
}
