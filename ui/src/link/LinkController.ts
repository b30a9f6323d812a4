import { nativeBridge } from '../native/bridge';
import * as commands from '../native/commands';
import { errorText } from '../native/errorText';
import { debugLog } from '../native/debugLog';
import type {
  ConnectFailure,
  ConnectionStatus,
  DeviceSummary,
  HeartRateSample,
  RememberedSensor,
} from '../native/records';
import { FieldFreshness } from '../store/fieldFreshness';
import { SnapshotStore } from '../store/snapshotStore';
import { AdapterStore } from './AdapterStore';
import { followLinkEvents } from './linkEvents';
import {
  NO_ERROR,
  RECONNECT_ATTEMPTS,
  RECONNECT_GAVE_UP,
  RECONNECT_NOT_FOUND,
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
import { recoverFromNativeState } from './pageRecovery';
import { loadReconnection, saveReconnection, type ReconnectionOutcome } from './reconnectionRecord';
import { refindDevice } from './refindDevice';
import { sleep } from './sleep';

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
  /** Connection attempts of this page still waiting on their answer. */
  private attemptsAsked = 0;
  /** The reconnection run under way, by generation; none between runs. */
  private runningReconnection: number | null = null;
  /** While a loading page asks what the native side holds, the answer decides what it shows. */
  private recovering = false;
  /** Every write is noted, so that an answer can tell what came after its question. */
  private readonly freshness = new FieldFreshness<keyof LinkState>();
  /** Whether nothing has told of a link since the page started: only then may it link by itself. */
  private readonly untouchedSinceStart = this.freshness.ask();
  /** The Bluetooth adapter, followed beside the link. */
  readonly adapter = new AdapterStore();

  constructor() {
    super(withDerivedValues(initialLinkState()));
  }

  /** Follows the native link events; the returned function stops following them. */
  followNativeEvents = (): (() => void) => {
    const bridge = nativeBridge();
    if (!bridge) return () => {};
    const stopFollowingAdapter = this.adapter.followNativeEvents();
    const stopFollowingLink = followLinkEvents(bridge, {
      heartRate: this.onHeartRate,
      connectionState: this.onConnectionState,
      connectFailed: this.onConnectFailed,
      bleError: this.onBleError,
      trayVisibility: (shown) => this.patch({ isTrayVisible: shown }),
      trayHost: (present) => this.patch({ hasTrayHost: present }),
      floatingVisibility: (shown) => this.patch({ isFloatingVisible: shown }),
    });
    return () => {
      stopFollowingLink();
      stopFollowingAdapter();
    };
  };

  /** Starts a page that loads while the application runs from what the native side holds now. */
  startFromNativeState = async () => {
    // A run started or ended meanwhile (an event, the user) is newer than any kept one.
    const generation = this.reconnectGeneration;
    this.recovering = true;
    try {
      await this.recover(generation);
    } finally {
      this.recovering = false;
    }
  };

  private recover(generation: number) {
    return recoverFromNativeState({
      ask: () => this.freshness.ask(),
      shown: this.getSnapshot,
      restore: (fields) => {
        this.patch(fields);
        return this.getSnapshot();
      },
      takeOverScan: () => void this.pollScan(++this.scanGeneration),
      takeOverLink: async (device) => {
        this.reconnectTarget = device;
        saveReconnection(null);
        await this.loadDeviceExtras(device.id);
      },
      resumeReconnection: ({ deviceId, target, nextAttempt }) => {
        if (generation !== this.reconnectGeneration) return;
        this.reconnectTarget = target ?? this.reconnectTarget;
        void this.reconnect(deviceId, nextAttempt);
      },
      restoreAdapter: this.adapter.restore,
    });
  }

  /**
   * At a start where nothing has told of a link, with linking at start on: looks for the
   * remembered sensor as the automatic reconnection looks for a lost one (by its id, else by its
   * name) and links to it through the usual connecting states. Any action of the user's ends the
   * search; a sensor not found leaves the device list as at any start.
   */
  connectRememberedSensor = async () => {
    if (!this.untouchedSinceStart('connection')) return;
    let sensor: RememberedSensor | null;
    try {
      const preferences = await commands.getLinkPreferences();
      sensor = preferences.autoConnect ? preferences.rememberedSensor : null;
    } catch (failure) {
      debugLog('link preferences unavailable', { error: errorText(failure) });
      return;
    }
    if (!sensor || !this.untouchedSinceStart('connection')) return;
    const generation = ++this.reconnectGeneration;
    const overtaken = () => generation !== this.reconnectGeneration;
    this.patch({
      selectedId: sensor.id,
      connection: connectionStatus('Connecting', '准备连接', sensor.id),
    });
    const found = await refindDevice(sensor.id, sensor.name, {
      startScan: commands.startScan,
      getDevices: commands.getDevices,
      stopScan: commands.stopScan,
      onFound: (devices, match) => overtaken() || this.patch({ devices, selectedId: match.id }),
    });
    if (overtaken()) return;
    if (found) {
      await this.connectDevice(found);
    } else {
      this.patch({ connection: connectionStatus('Idle', null), devices: [], selectedId: null });
    }
  };

  setSelectedId = (deviceId: string) => this.patch({ selectedId: deviceId });

  startScan = async () => {
    const generation = ++this.scanGeneration;
    this.endReconnection();
    this.patch({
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
    this.endReconnection();
    try {
      await commands.stopScan();
      this.patch({ connection: connectionStatus('Idle', '扫描已停止') });
    } catch (failure) {
      this.fail(failure);
    }
  };

  connectDevice = async (device: DeviceSummary) => {
    this.scanGeneration++;
    this.reconnectGeneration++;
    // A new link attempt: the native side no longer tells of the drop either.
    saveReconnection(null);
    this.manualDisconnect = false;
    this.reconnectTarget = device;
    this.patch({
      selectedId: device.id,
      connection: connectionStatus('Connecting', '准备连接', device.id),
      samples: [],
      battery: null,
      deviceInfo: null,
    });
    let status: ConnectionStatus;
    try {
      status = await this.askToConnect(device.id);
    } catch (failure) {
      this.fail(failure, device.id);
      return;
    }
    this.patch({
      connection: status,
      devices: markConnected(this.getSnapshot().devices, status.device_id),
    });
    await this.loadDeviceExtras(status.device_id || device.id);
  };

  disconnectDevice = async () => {
    this.manualDisconnect = true;
    this.reconnectGeneration++;
    saveReconnection(null);
    try {
      await commands.disconnectDevice();
    } catch (failure) {
      this.patch({ lastError: errorText(failure) });
    }
    // The page forgets the link even when the native side could not confirm it.
    this.patch({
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
    this.patch({ [field]: visible });
    try {
      this.patch({ [field]: await command(visible) });
    } catch (failure) {
      this.patch({ [field]: !visible, lastError: errorText(failure) });
    }
  }

  private onHeartRate = (sample: HeartRateSample) =>
    this.patch({ samples: appendSample(this.getSnapshot().samples, sample) });

  private onConnectionState = (status: ConnectionStatus) => {
    if (status.state !== 'Disconnected') {
      const adopts = status.state === 'Subscribed' && this.isUnaskedNewLink(status);
      this.patch({ connection: status });
      if (adopts && status.device_id) void this.adoptLink(status.device_id);
      return;
    }
    this.patch({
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

  /** An attempt this page is not waiting on: one that began before the page loaded. */
  private onConnectFailed = (failure: ConnectFailure) => {
    const { connection } = this.getSnapshot();
    if (this.waitsOnNative() || connection.state !== 'Connecting') return;
    if (connection.device_id !== failure.device_id) return;
    this.fail(failure.message, failure.device_id);
  };

  /** Whether something of the page's own will take the native side's news: an answer it waits
   * on, its reconnection run, or the recovery of a page that loads. */
  private waitsOnNative() {
    return this.attemptsAsked > 0 || this.runningReconnection !== null || this.recovering;
  }

  private isUnaskedNewLink(status: ConnectionStatus) {
    const { connection } = this.getSnapshot();
    const known = connection.state === 'Subscribed' && connection.device_id === status.device_id;
    return !known && !this.waitsOnNative();
  }

  /** A link the page saw come up without asking: it shows and follows it as one of its own. */
  private async adoptLink(deviceId: string) {
    const { devices } = this.getSnapshot();
    this.reconnectTarget = devices.find((device) => device.id === deviceId) ?? assumedDevice(deviceId);
    saveReconnection(null);
    this.patch({ selectedId: deviceId, devices: markConnected(devices, deviceId) });
    await this.loadDeviceExtras(deviceId);
  }

  private async askToConnect(deviceId: string) {
    this.attemptsAsked++;
    try {
      return await commands.connectDevice(deviceId);
    } finally {
      this.attemptsAsked--;
    }
  }

  private onBleError = (message: string) =>
    this.patch({ lastError: message, connection: connectionStatus('Failed', message) });

  /**
   * Stops an automatic reconnection for an action of the user's. The run stays noted as ended:
   * the native side goes on telling of the drop until the next link attempt, and a reloaded page
   * must not take that for a drop it missed.
   */
  private endReconnection() {
    this.reconnectGeneration++;
    const kept = loadReconnection();
    if (kept && kept.outcome !== 'ended') saveReconnection({ ...kept, outcome: 'ended' });
  }

  private async reconnect(lostDeviceId: string, firstAttempt = 1) {
    const generation = ++this.reconnectGeneration;
    this.runningReconnection = generation;
    try {
      await this.runReconnection(lostDeviceId, firstAttempt, generation);
    } finally {
      if (this.runningReconnection === generation) this.runningReconnection = null;
    }
  }

  private async runReconnection(lostDeviceId: string, firstAttempt: number, generation: number) {
    // Kept as the run advances, so that a reloaded page goes on from here; an overtaken run
    // leaves the record to whatever overtook it.
    const keep = (nextAttempt: number, outcome: ReconnectionOutcome = 'running') => {
      if (generation !== this.reconnectGeneration) return;
      saveReconnection({ deviceId: lostDeviceId, target: this.reconnectTarget, nextAttempt, outcome });
    };
    for (let attempt = firstAttempt; attempt <= RECONNECT_ATTEMPTS; attempt++) {
      if (generation !== this.reconnectGeneration || this.manualDisconnect) return;
      keep(attempt);
      this.patch({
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
        this.patch({ lastError: errorText(failure) });
        keep(attempt + 1);
        await sleep(RECONNECT_PAUSE_MS);
      }
    }
    if (generation === this.reconnectGeneration) {
      keep(RECONNECT_ATTEMPTS + 1, 'gaveUp');
      // Local only: no event, so it cannot start another reconnection.
      this.patch({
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
      status = await this.askToConnect(triedId);
    } catch {
      const found = await refindDevice(lostDeviceId, this.reconnectTarget?.name ?? null, {
        startScan: commands.startScan,
        getDevices: commands.getDevices,
        stopScan: commands.stopScan,
        onFound: (devices, match) => this.patch({ devices, selectedId: match.id }),
      });
      if (!found) throw new Error(RECONNECT_NOT_FOUND);
      target = found;
      triedId = found.id;
      status = await this.askToConnect(triedId);
    }
    this.reconnectTarget = target ?? this.reconnectTarget ?? assumedDevice(triedId);
    saveReconnection(null);
    const connectedId = status.device_id || triedId;
    this.patch({
      connection: status,
      selectedId: connectedId,
      devices: markConnected(this.getSnapshot().devices, connectedId),
    });
    await this.loadDeviceExtras(connectedId);
  }

  private async loadDeviceExtras(deviceId: string) {
    const orNull = <T>(read: Promise<T>) =>
      read.catch((failure: unknown) => {
        this.patch({ lastError: errorText(failure) });
        return null;
      });
    const [battery, deviceInfo] = await Promise.all([
      orNull(commands.readBattery(deviceId)),
      orNull(commands.readDeviceInfo(deviceId)),
    ]);
    this.patch({ battery, deviceInfo });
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
      this.patch({ connection: connectionStatus('Idle', '扫描已完成。') });
    } catch (failure) {
      if (generation === this.scanGeneration) this.fail(failure);
    }
  }

  private showDeviceList(devices: DeviceSummary[]) {
    this.patch({ devices, selectedId: this.getSnapshot().selectedId ?? devices[0]?.id ?? null });
  }

  private fail(failure: unknown, deviceId: string | null = null) {
    const text = errorText(failure);
    this.patch({ lastError: text, connection: connectionStatus('Failed', text, deviceId) });
  }

  /** Writes the fields, notes the writes and derives the views' values anew. */
  protected override patch(changes: Partial<LinkState>) {
    this.freshness.wrote(Object.keys(changes) as (keyof LinkState)[]);
    const shown = this.getSnapshot();
    super.patch(withDerivedValues({ ...shown, ...changes }, shown));
  }
}
