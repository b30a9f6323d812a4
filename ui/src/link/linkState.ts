import { hasNativeBridge } from '../native/bridge';
import { NO_BRIDGE_MESSAGE } from '../native/bridge';
import type {
  BatteryReading,
  ConnectionState,
  ConnectionStatus,
  DeviceInfo,
  DeviceSummary,
  HeartRateSample,
} from '../native/records';

export const NO_ERROR = '暂无错误';
export const SAMPLES_KEPT = 60;
export const SCAN_POLLS = 30;
export const SCAN_POLL_INTERVAL_MS = 1000;
export const RECONNECT_ATTEMPTS = 12;
export const RECONNECT_PAUSE_MS = 2500;
export const REFIND_CHECKS = 4;
export const REFIND_INTERVAL_MS = 1000;
export const RECONNECT_NOT_FOUND = 'Reconnect device not found';
export const RECONNECT_GAVE_UP = 'Auto reconnect failed, waiting for manual action';

/** What the controller keeps; every change redraws the views that read it. */
export interface LinkState {
  devices: readonly DeviceSummary[];
  selectedId: string | null;
  connection: ConnectionStatus;
  samples: readonly HeartRateSample[];
  battery: BatteryReading | null;
  deviceInfo: DeviceInfo | null;
  isFloatingVisible: boolean;
  isTrayVisible: boolean;
  /** Whether the desktop shows tray icons at all; until the native side says, it is assumed. */
  hasTrayHost: boolean;
  lastError: string;
}

/** The state plus the values the views derive from it, computed once per change. */
export interface LinkSnapshot extends LinkState {
  selectedDevice: DeviceSummary | null;
  currentSample: HeartRateSample | undefined;
  /** When the page got the current sample (page time, ms), or null without one. */
  sampleArrivedAt: number | null;
  isScanning: boolean;
  isLive: boolean;
}

export function connectionStatus(
  state: ConnectionState,
  message: string | null,
  deviceId: string | null = null,
): ConnectionStatus {
  return { state, device_id: deviceId, message };
}

export function initialLinkState(bridgePresent = hasNativeBridge()): LinkState {
  return {
    devices: [],
    selectedId: null,
    connection: connectionStatus('Idle', bridgePresent ? null : NO_BRIDGE_MESSAGE),
    samples: [],
    battery: null,
    deviceInfo: null,
    isFloatingVisible: false,
    isTrayVisible: true,
    hasTrayHost: true,
    lastError: NO_ERROR,
  };
}

/** Derives the views' values; a current sample that `previous` showed keeps its arrival time. */
export function withDerivedValues(
  state: LinkState,
  previous?: LinkSnapshot,
  now = Date.now(),
): LinkSnapshot {
  const currentSample = state.samples[state.samples.length - 1];
  return {
    ...state,
    selectedDevice: state.devices.find((device) => device.id === state.selectedId) ?? null,
    currentSample,
    sampleArrivedAt:
      currentSample === undefined
        ? null
        : currentSample === previous?.currentSample
          ? previous.sampleArrivedAt
          : now,
    isScanning: state.connection.state === 'Scanning',
    isLive: state.connection.state === 'Subscribed',
  };
}

/** The page's own view of which listed device is linked: only `connectedId`, or none. */
export function markConnected(
  devices: readonly DeviceSummary[],
  connectedId: string | null,
): DeviceSummary[] {
  return devices.map((device) => {
    const isConnected = connectedId !== null && device.id === connectedId;
    return device.is_connected === isConnected ? device : { ...device, is_connected: isConnected };
  });
}

/** Appends a sample and keeps only the most recent ones. */
export function appendSample(
  samples: readonly HeartRateSample[],
  sample: HeartRateSample,
): HeartRateSample[] {
  const next = [...samples, sample];
  return next.length > SAMPLES_KEPT ? next.slice(next.length - SAMPLES_KEPT) : next;
}

/** Stands in for a device that reconnected without ever having been listed. */
export function assumedDevice(id: string): DeviceSummary {
  return {
    id,
    name: null,
    rssi: null,
    has_heart_rate_service: true,
    is_connected: true,
    last_seen_ms: Date.now(),
  };
}
