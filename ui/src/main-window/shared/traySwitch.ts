/** Why the tray switch cannot be used where no panel of the desktop shows tray icons. */
export const NO_TRAY_HOST_REASON = '此桌面没有托盘区，无法显示';

/** What a tray switch shows and whether it can be used. */
export interface TraySwitchState {
  checked: boolean;
  disabled: boolean;
  status: string;
}

/**
 * The tray switch, wherever it is shown: where no panel of the desktop shows tray icons it is off,
 * cannot be used and says why; elsewhere it shows whether the tray text is shown.
 */
export function traySwitchState(isTrayVisible: boolean, hasTrayHost: boolean): TraySwitchState {
  if (!hasTrayHost) return { checked: false, disabled: true, status: NO_TRAY_HOST_REASON };
  const status = isTrayVisible ? '正在显示' : '已隐藏';
  return { checked: isTrayVisible, disabled: false, status };
}
