import type { NativeBridge } from '../native/bridge';
import { listenChecked } from '../native/checkedEvents';
import { EVENTS } from '../native/eventNames';
import type { ConnectFailure, ConnectionStatus, HeartRateSample } from '../native/records';
import {
  readBoolean,
  readConnectFailure,
  readConnectionStatus,
  readHeartRateSample,
  readText,
} from '../native/payloads';

export interface LinkEventHandlers {
  heartRate(sample: HeartRateSample): void;
  connectionState(status: ConnectionStatus): void;
  connectFailed(failure: ConnectFailure): void;
  bleError(message: string): void;
  trayVisibility(shown: boolean): void;
  trayHost(present: boolean): void;
  floatingVisibility(shown: boolean): void;
}

/** Follows the seven link events; a payload of another shape is logged and dropped. */
export function followLinkEvents(bridge: NativeBridge, handlers: LinkEventHandlers): () => void {
  const unlisteners = [
    listenChecked(bridge, EVENTS.heartRate, readHeartRateSample, handlers.heartRate),
    listenChecked(bridge, EVENTS.connectionState, readConnectionStatus, handlers.connectionState),
    listenChecked(bridge, EVENTS.connectFailed, readConnectFailure, handlers.connectFailed),
    listenChecked(bridge, EVENTS.bleError, readText, handlers.bleError),
    listenChecked(bridge, EVENTS.trayVisibility, readBoolean, handlers.trayVisibility),
    listenChecked(bridge, EVENTS.trayHost, readBoolean, handlers.trayHost),
    listenChecked(bridge, EVENTS.floatingVisibility, readBoolean, handlers.floatingVisibility),
  ];
  return () => unlisteners.forEach((unlisten) => unlisten());
}
