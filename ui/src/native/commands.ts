// The native commands of the link and the display windows. Each answer a page uses is read into
// its record before the caller sees it; the answers it does not use are not read.
import { invokeChecked } from './checkedCommand';
import { invokeCommand } from './invokeCommand';
import * as payloads from './payloads';
import type { FloatingStyle } from '../floating-style/floatingStyle';
import type { RememberedSensor } from './records';

export const getNativeState = () => invokeChecked('get_native_state', payloads.readNativeState);
export const startScan = () => invokeChecked('start_scan', payloads.readDeviceList);
export const getDevices = () => invokeChecked('get_devices', payloads.readDeviceList);
export const stopScan = async () => {
  await invokeCommand('stop_scan');
};
export const connectDevice = (deviceId: string) =>
  invokeChecked('connect_device', payloads.readConnectionStatus, { deviceId });
export const disconnectDevice = async () => {
  await invokeCommand('disconnect_device');
};
export const readBattery = (deviceId: string) =>
  invokeChecked('read_battery', payloads.readBatteryReading, { deviceId });
export const readDeviceInfo = (deviceId: string) =>
  invokeChecked('read_device_info', payloads.readDeviceInfo, { deviceId });
export const setHeartRateTrayVisible = (visible: boolean) =>
  invokeChecked('set_heart_rate_tray_visible', payloads.readBoolean, { visible });
export const setFloatingWindowVisible = (visible: boolean) =>
  invokeChecked('set_floating_window_visible', payloads.readBoolean, { visible });
export const setFloatingSettingsWindowVisible = async (visible: boolean) => {
  await invokeCommand('set_floating_settings_window_visible', { visible });
};
export const turnOnBluetooth = () => invokeChecked('turn_on_bluetooth', payloads.readBoolean);
export const getLinkPreferences = () =>
  invokeChecked('get_link_preferences', payloads.readLinkPreferences);
/** Without `rememberedSensor` the sensor kept stays; null forgets it. */
export const setLinkPreferences = (wanted: {
  autoConnect: boolean;
  rememberedSensor?: RememberedSensor | null;
}) => invokeChecked('set_link_preferences', payloads.readLinkPreferences, { ...wanted });
export const forgetSensor = () => invokeChecked('forget_sensor', payloads.readLinkPreferences);
/** The floating card's look, for the live feed's overlay to take on. */
export const setOverlayStyle = async (style: FloatingStyle) => {
  await invokeCommand('set_overlay_style', { ...style });
};
