import type { NativeBridge, Unlisten } from './bridge';
import { debugLog } from './debugLog';

/** Follows one event whose payload must read as `read` gives it; another shape is logged and
 * dropped. */
export function listenChecked<T>(
  bridge: NativeBridge,
  event: string,
  read: (payload: unknown) => T | null,
  handle: (value: T) => void,
): Unlisten {
  return bridge.listen(event, (payload) => {
    const value = read(payload);
    if (value === null) debugLog('ignored malformed event', { event });
    else handle(value);
  });
}
