import { invokeCommand } from '../../native/invokeCommand';

/** Whether a login starts the application, and whether in the background (no main window). */
export interface StartAtLogin {
  enabled: boolean;
  hidden: boolean;
}

const FAILED = '开机自启设置失败: ';

function asStartAtLogin(answer: unknown): StartAtLogin {
  const value = answer as Partial<StartAtLogin> | null;
  if (typeof value?.enabled !== 'boolean' || typeof value.hidden !== 'boolean') {
    throw new Error(`${FAILED}无法识别的回复`);
  }
  return { enabled: value.enabled, hidden: value.hidden };
}

/** The setting as the native side finds it; given a wish, it is written first. */
export const startAtLogin = async (wanted?: StartAtLogin) =>
  asStartAtLogin(await invokeCommand('start_at_login', wanted ? { ...wanted } : {}));
