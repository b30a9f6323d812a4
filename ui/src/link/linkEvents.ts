import type { NativeBridge } from '../native/bridge';
import { debugLog } from '../native/debugLog';
import { EVENTS, type ConnectionStatus, type HeartRateSample } from '../native/records';
import {
  readBoolean,
  readConnectionStatus,
  readHeartRateSample,
  readText,
} from '../native/payloads';

export interface LinkEventHandlers {
  heartRate(sample: HeartRateSample): void;
  connectionState(status: ConnectionStatus): void;
  bleError(message: string): void;
  trayVisibility(shown: boolean): void;
  floatingVisibility(shown: boolean): void;
}

/** Follows the five link events; a payload of another shape is logged and dropped. */
export function followLinkEvents(bridge: NativeBridge, handlers: LinkEventHandlers): () => void {
  const follow = <T>(event: string, read: (payload: unknown) => T | null, handle: (value: T) => void) =>
    bridge.listen(event, (payload) => {
      const value = read(payload);
      if (value === null) debugLog('ignored malformed event', { event });
      else handle(value);
    });
  const unlisteners = [
    follow(EVENTS.heartRate, readHeartRateSample, handlers.heartRate),
    follow(EVENTS.connectionState, readConnectionStatus, handlers.connectionState),
    follow(EVENTS.bleError, readText, handlers.bleError),
    follow(EVENTS.trayVisibility, readBoolean, handlers.trayVisibility),
    follow(EVENTS.floatingVisibility, readBoolean, handlers.floatingVisibility),
  ];
  return () => unlisteners.forEach((unlisten) => unlisten());
}
