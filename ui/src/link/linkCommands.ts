// The native commands the controller drives, each result checked before it reaches the state.
import { checked } from '../native/checkedCommand';
import * as native from '../native/commands';
import {
  readBatteryReading,
  readBoolean,
  readConnectionStatus,
  readDeviceInfo,
  readDeviceList,
  readNativeState,
} from '../native/payloads';

export const linkCommands = {
  getNativeState: () => checked('get_native_state', native.getNativeState, readNativeState),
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
  setTrayVisible: (visible: boolean) =>
    checked(
      'set_heart_rate_tray_visible',
      () => native.setHeartRateTrayVisible(visible),
      readBoolean,
    ),
  setFloatingVisible: (visible: boolean) =>
    checked(
      'set_floating_window_visible',
      () => native.setFloatingWindowVisible(visible),
      readBoolean,
    ),
};
