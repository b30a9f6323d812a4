import { hasNativeBridge, nativeBridge } from '../native/bridge';
import * as commands from '../native/commands';
import { debugLog } from '../native/debugLog';
import { errorText } from '../native/errorText';
import type { NativeState } from '../native/nativeState';
import type { ConnectionStatus, DeviceSummary, HeartRateSample } from '../native/records';
import { SnapshotStore } from '../store/snapshotStore';
import { followLinkEvents } from './linkEvents';
import {
  NO_ERROR,
  RECONNECT_ATTEMPTS,
  RECONNECT_PAUSE_MS,
  SCAN_POLLS,
  SCAN_POLL_INTERVAL_MS,
  appendSample,
  assumedDevice,
  connectionStatus,
  initialLinkState,
  markConnected,
  withDerivedValues,
  type LinkSnapshot,
  type LinkState,
} from './linkState';
import { refindDevice } from './refindDevice';
import { restoredFields } from './restoredFields';
import { sleep } from './sleep';

export const RECONNECT_NOT_FOUND = 'Reconnect device not found';
export const RECONNECT_GAVE_UP = 'Auto reconnect failed, waiting for manual action';

/**
 * The main window's model of the heart-rate link. Actions never fail towards their caller: every
 * failure becomes state. Long runs (scan polling, automatic reconnection) stop when a newer action
 * bumps their generation; they look at it only at the points where stopping is safe.
 */
export class LinkController extends SnapshotStore<LinkSnapshot> {
  private scanGeneration = 0;
  private reconnectGeneration = 0;
  private manualDisconnect = false;
  private reconnectTarget: DeviceSummary | null = null;
  /** How often each field has changed, so that an answer can tell what came after its question. */
  private readonly changes = new Map<keyof LinkState, number>();

  constructor() {
    super(withDerivedValues(initialLinkState()));
  }

  /** Follows the native link events; the returned function stops following them. */
  followNativeEvents = (): (() => void) => {
    const bridge = nativeBridge();
    if (!bridge) return () => {};
    return followLinkEvents(bridge, {
      heartRate: this.onHeartRate,
      connectionState: this.onConnectionState,
      bleError: this.onBleError,
      trayVisibility: (shown) => this.apply({ isTrayVisible: shown }),
      trayHost: (present) => this.apply({ hasTrayHost: present }),
      floatingVisibility: (shown) => this.apply({ isFloatingVisible: shown }),
    });
  };

  /**
   * Starts from what the native side holds now, so that a page that loads while the application
   * runs (a reload, a restarted page process) shows the link, a running scan and the display
   * switches as they are. Whatever an event or an action changed after the question keeps its
   * newer value.
   */
  startFromNativeState = async () => {
    if (!hasNativeBridge()) return;
    const asked = new Map(this.changes);
    let native: NativeState;
    let devices: DeviceSummary[];
    try {
      native = await commands.getNativeState();
      devices = await commands.getDevices().catch(() => []);
    } catch (failure) {
      debugLog('native state unavailable', { error: errorText(failure) });
      return;
    }
    const unchanged = (...fields: (keyof LinkState)[]) =>
      fields.every((field) => (this.changes.get(field) ?? 0) === (asked.get(field) ?? 0));
    const restored = restoredFields(native, devices, unchanged);
    this.apply(restored);
    const shown = this.getSnapshot();
    debugLog('link restored', {
      state: shown.connection.state,
      deviceId: shown.connection.device_id,
      isTrayVisible: shown.isTrayVisible,
      isFloatingVisible: shown.isFloatingVisible,
    });
    const status = restored.connection;
    // The scan polls on by itself to its end, as if this page had started it.
    if (status?.state === 'Scanning') void this.pollScan(++this.scanGeneration);
    if (status?.state === 'Subscribed' && status.device_id) {
      const linkedId = status.device_id;
      const listed = devices.find((device) => device.id === linkedId);
      this.reconnectTarget = listed ?? assumedDevice(linkedId);
      await this.loadDeviceExtras(linkedId);
    }
  };

  setSelectedId = (deviceId: string) => this.apply({ selectedId: deviceId });

  startScan = async () => {
    const generation = ++this.scanGeneration;
    this.reconnectGeneration++;
    this.apply({
      connection: connectionStatus('Scanning', '正在扫描 Heart Rate Service'),
      lastError: NO_ERROR,
      devices: [],
      selectedId: null,
    });
    try {
      this.showDeviceList(await commands.startScan());
    } catch (failure) {
      if (generation === this.scanGeneration) this.fail(failure);
      return;
    }
    await this.pollScan(generation);
  };

  stopScan = async () => {
    this.scanGeneration++;
    this.reconnectGeneration++;
    try {
      await commands.stopScan();
      this.apply({ connection: connectionStatus('Idle', '扫描已停止') });
    } catch (failure) {
      this.fail(failure);
    }
  };

  connectDevice = async (device: DeviceSummary) => {
    this.scanGeneration++;
    this.reconnectGeneration++;
    this.manualDisconnect = false;
    this.reconnectTarget = device;
    this.apply({
      selectedId: device.id,
      connection: connectionStatus('Connecting', '准备连接', device.id),
      samples: [],
      battery: null,
      deviceInfo: null,
    });
    let status: ConnectionStatus;
    try {
      status = await commands.connectDevice(device.id);
    } catch (failure) {
      this.fail(failure, device.id);
      return;
    }
    this.apply({
      connection: status,
      devices: markConnected(this.getSnapshot().devices, status.device_id),
    });
    await this.loadDeviceExtras(status.device_id || device.id);
  };

  disconnectDevice = async () => {
    this.manualDisconnect = true;
    this.reconnectGeneration++;
    try {
      await commands.disconnectDevice();
    } catch (failure) {
      this.apply({ lastError: errorText(failure) });
    }
    // The page forgets the link even when the native side could not confirm it.
    this.apply({
      connection: connectionStatus('Disconnected', '用户手动断开'),
      samples: [],
      devices: [],
      battery: null,
      deviceInfo: null,
      selectedId: null,
    });
  };

  setTrayVisible = (visible: boolean) =>
    this.switchDisplay('isTrayVisible', visible, commands.setHeartRateTrayVisible);

  setFloatingVisible = (visible: boolean) =>
    this.switchDisplay('isFloatingVisible', visible, commands.setFloatingWindowVisible);

  private async switchDisplay(
    field: 'isTrayVisible' | 'isFloatingVisible',
    visible: boolean,
    command: (visible: boolean) => Promise<boolean>,
  ) {
    this.apply({ [field]: visible });
    try {
      this.apply({ [field]: await command(visible) });
    } catch (failure) {
      this.apply({ [field]: !visible, lastError: errorText(failure) });
    }
  }

  private onHeartRate = (sample: HeartRateSample) =>
    this.apply({ samples: appendSample(this.getSnapshot().samples, sample) });

  private onConnectionState = (status: ConnectionStatus) => {
    if (status.state !== 'Disconnected') {
      this.apply({ connection: status });
      return;
    }
    this.apply({
      connection: status,
      samples: [],
      battery: null,
      deviceInfo: null,
      devices: markConnected(this.getSnapshot().devices, null),
    });
    // A link that ended by itself names its device; the user's own disconnect sets the flag.
    if (status.device_id && !this.manualDisconnect) void this.reconnect(status.device_id);
    this.manualDisconnect = false;
  };

  private onBleError = (message: string) =>
    this.apply({ lastError: message, connection: connectionStatus('Failed', message) });

  private async reconnect(lostDeviceId: string) {
    const generation = ++this.reconnectGeneration;
    for (let attempt = 1; attempt <= RECONNECT_ATTEMPTS; attempt++) {
      if (generation !== this.reconnectGeneration || this.manualDisconnect) return;
      this.apply({
        connection: connectionStatus(
          'Connecting',
          `Auto reconnecting (${attempt}/${RECONNECT_ATTEMPTS})`,
          lostDeviceId,
        ),
      });
      try {
        await this.reconnectOnce(lostDeviceId);
        return;
      } catch (failure) {
        this.apply({ lastError: errorText(failure) });
        await sleep(RECONNECT_PAUSE_MS);
      }
    }
    if (generation === this.reconnectGeneration) {
      // Local only: no event, so it cannot start another reconnection.
      this.apply({
        connection: connectionStatus('Disconnected', RECONNECT_GAVE_UP, lostDeviceId),
      });
    }
  }

  /** One attempt: the known target first, then the device found again by id or by name. */
  private async reconnectOnce(lostDeviceId: string) {
    let target = this.reconnectTarget;
    let triedId = target?.id ?? lostDeviceId;
    let status: ConnectionStatus;
    try {
      status = await commands.connectDevice(triedId);
    } catch {
      const found = await refindDevice(lostDeviceId, this.reconnectTarget?.name ?? null, {
        startScan: commands.startScan,
        getDevices: commands.getDevices,
        stopScan: commands.stopScan,
        onFound: (devices, match) => this.apply({ devices, selectedId: match.id }),
      });
      if (!found) throw new Error(RECONNECT_NOT_FOUND);
      target = found;
      triedId = found.id;
      status = await commands.connectDevice(triedId);
    }
    this.reconnectTarget = target ?? this.reconnectTarget ?? assumedDevice(triedId);
    const connectedId = status.device_id || triedId;
    this.apply({
      connection: status,
      selectedId: connectedId,
      devices: markConnected(this.getSnapshot().devices, connectedId),
    });
    await this.loadDeviceExtras(connectedId);
  }

  private async loadDeviceExtras(deviceId: string) {
    const orNull = <T>(read: Promise<T>) =>
      read.catch((failure: unknown) => {
        this.apply({ lastError: errorText(failure) });
        return null;
      });
    const [battery, deviceInfo] = await Promise.all([
      orNull(commands.readBattery(deviceId)),
      orNull(commands.readDeviceInfo(deviceId)),
    ]);
    this.apply({ battery, deviceInfo });
  }

  /** The polling of a scan: a fresh list every second, thirty times, then the scan is stopped. */
  private async pollScan(generation: number) {
    try {
      for (let poll = 0; poll < SCAN_POLLS; poll++) {
        await sleep(SCAN_POLL_INTERVAL_MS);
        if (generation !== this.scanGeneration) return;
        this.showDeviceList(await commands.getDevices());
      }
      if (generation !== this.scanGeneration) return;
      await commands.stopScan();
      this.apply({ connection: connectionStatus('Idle', '扫描已完成。') });
    } catch (failure) {
      if (generation === this.scanGeneration) this.fail(failure);
    }
  }

  private showDeviceList(devices: DeviceSummary[]) {
    this.apply({ devices, selectedId: this.getSnapshot().selectedId ?? devices[0]?.id ?? null });
  }

  private fail(failure: unknown, deviceId: string | null = null) {
    const text = errorText(failure);
    this.apply({ lastError: text, connection: connectionStatus('Failed', text, deviceId) });
  }

  private apply(changes: Partial<LinkState>) {
    for (const field of Object.keys(changes) as (keyof LinkState)[]) {
      this.changes.set(field, (this.changes.get(field) ?? 0) + 1);
    }
    this.patch(withDerivedValues({ ...this.getSnapshot(), ...changes }));
  }
}
