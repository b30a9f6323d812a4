// The native commands the controller drives, each result checked before it reaches the state.
import * as native from '../native/commands';
import {
  readBatteryReading,
  readConnectionStatus,
  readDeviceInfo,
  readDeviceList,
} from '../native/payloads';

/** Prefix of the failure recorded when a command answers with something we cannot read. */
export const MALFORMED_RESULT_PREFIX = '命令返回格式不正确: ';

async function checked<T>(
  command: string,
  call: () => Promise<unknown>,
  read: (value: unknown) => T | null,
): Promise<T> {
  const value = read(await call());
  if (value === null) throw new Error(`${MALFORMED_RESULT_PREFIX}${command}`);
  return value;
}

export const linkCommands = {
  startScan: () => checked('start_scan', native.startScan, readDeviceList),
  getDevices: () => checked('get_devices', native.getDevices, readDeviceList),
  stopScan: native.stopScan,
  connectDevice: (deviceId: string) =>
    checked('connect_device', () => native.connectDevice(deviceId), readConnectionStatus),
  disconnectDevice: native.disconnectDevice,
  readBattery: (deviceId: string) =>
    checked('read_battery', () => native.readBattery(deviceId), readBatteryReading),
  readDeviceInfo: (deviceId: string) =>
    checked('read_device_info', () => native.readDeviceInfo(deviceId), readDeviceInfo),
  setTrayVisible: native.setHeartRateTrayVisible,
  setFloatingVisible: native.setFloatingWindowVisible,
};
